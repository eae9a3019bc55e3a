export { StatusPage } from "./StatusPage";
export { DetailPage } from "./DetailPage";
export { LotDrawer, type LotTarget } from "./LotDrawer";
export { particleRo } from "./koParticle";
export { ChangePage } from "./ChangePage";
