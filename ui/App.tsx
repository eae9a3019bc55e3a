import { Shell, StoreProvider, type PageComponents } from "./shell";
import { getHostBridge, type HostBridge } from "./storage";
import { DataPage } from "./data";
import { DashboardPage, DetailPage, StatusPage } from "./views";

// The pages each subsystem provides; a page missing here shows a titled placeholder.
const PAGES: PageComponents = {
  dashboard: DashboardPage,
  status: StatusPage,
  detail: DetailPage,
  data: DataPage,
};

export function App({ bridge = getHostBridge() }: { bridge?: HostBridge }) {
  return (
    <StoreProvider bridge={bridge}>
      <Shell pages={PAGES} />
    </StoreProvider>
  );
}
