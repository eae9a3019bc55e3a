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
