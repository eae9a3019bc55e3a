export { buildPivotTable, type PivotDimension, type PivotTableInput } from "./pivotTable";
export { StatusPage } from "./StatusPage";
export { INITIAL_STATUS_FILTERS, buildStatusView, presetForClick, type StatusInputs } from "./statusModel";
