export { LotDrawer, type LotTarget } from "./LotDrawer";
export { NoMovementCell, NoMovementFilter } from "./NoMovementCell";
