import { Shell, StoreProvider, type PageComponents } from "./shell";
import { getHostBridge, type HostBridge } from "./storage";
import { DataPage, SettingsPage } from "./data";
import { UpdateBanner, UpdateProvider, UpdateRoot } from "./update";
import { DetailPage, StatusPage } from "./views";

// The pages each subsystem provides; a page missing here shows a titled placeholder.
const PAGES: PageComponents = {
  status: StatusPage,
  detail: DetailPage,
  data: DataPage,
  settings: SettingsPage,
};

export function App({ bridge = getHostBridge() }: { bridge?: HostBridge }) {
  return (
    <StoreProvider bridge={bridge}>
      <UpdateProvider bridge={bridge}>
        <Shell pages={PAGES} banner={<UpdateBanner />} overlays={<UpdateRoot />} />
      </UpdateProvider>
    </StoreProvider>
  );
}
