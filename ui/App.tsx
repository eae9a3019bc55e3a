import { Shell, type PageComponents } from "./shell";
import { StoreProvider } from "./store";
import { getHostBridge, type HostBridge } from "./storage";
import { DataPage } from "./data";
import { SettingsPage } from "./settings";
import { PlanPage } from "./planning";
import { ReportPage } from "./report";
import { UpdateBanner, UpdateProvider, UpdateRoot } from "./update";
import { ChangePage } from "./change";
import { DashboardPage } from "./dashboard";
import { DetailPage } from "./detail";
import { StatusPage } from "./status";

// The pages each subsystem provides; a page missing here shows a titled placeholder.
const PAGES: PageComponents = {
  dashboard: DashboardPage,
  status: StatusPage,
  change: ChangePage,
  plan: PlanPage,
  report: ReportPage,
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
