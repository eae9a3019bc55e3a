export { PlanBars, PlanLegend, type PlanBarsProps, type PlanLegendProps } from "./PlanBars";
export { barSegments, currentShare, legendDelta, type BarSegment, type LegendDelta } from "./planBarsModel";
export { PlanPage } from "./PlanPage";
export {
  compactName,
  detectPlanHeader,
  evaluatePlanTable,
  findAliasColumn,
  type BulkPlanRow,
  type PlanTableMapping,
  type PlanTableOptions,
} from "./planTable";
export {
  OVERDUE_TITLE,
  overdueDescription,
  planExecutionGroups,
  type PlanExecutionGroup,
} from "./executionModel";
export {
  INITIAL_PLAN_FILTERS,
  buildItemPlanTable,
  planEntries,
  reasonEntries,
  type OverviewInputs,
} from "./overviewModel";
export { buildCheckTable, todoCards } from "./executionModel";
export { requestFormTables, requestFormWorkbook } from "./requestForm";
