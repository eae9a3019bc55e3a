import { Shell, StoreProvider, type PageComponents } from "./shell";
import { getHostBridge, type HostBridge } from "./storage";
import { DataPage } from "./data";
import { DetailPage, StatusPage } from "./views";
import { PlanPage } from "./planning";

// The pages each subsystem provides; a page missing here shows a titled placeholder.
const PAGES: PageComponents = { status: StatusPage, detail: DetailPage, data: DataPage, plan: PlanPage };

export function App({ bridge = getHostBridge() }: { bridge?: HostBridge }) {
  return (
    <StoreProvider bridge={bridge}>
      <Shell pages={PAGES} />
    </StoreProvider>
  );
}
