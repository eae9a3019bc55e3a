export { StatusPage } from "./StatusPage";
export { DashboardPage } from "./DashboardPage";
export { DetailPage } from "./DetailPage";
export { LotDrawer, type LotTarget } from "./LotDrawer";
export { particleRo } from "./koParticle";
export { ChangePage } from "./ChangePage";
