export { buildFlowTable } from "./flowTable";
export { ChangePage } from "./ChangePage";
export {
  buildCards,
  buildSummaryTable,
  buildTransferCard,
  changeWorkbookTables,
  type ChangeContext,
} from "./changeTables";
export { analysePairs, filterChangePairs, type ChangeFilters } from "./changeAnalysis";
