export { approxQtyText, kgText, reportNumber, unitDivisor, unitName } from "./reportNumbers";
export type { ReportUnit } from "./reportNumbers";
export { longTermUsageTable, planHistoryStart, useClassRows } from "./reportTables";
export type { PlanHistoryStart, UsageRow, UsageTable, UseClassRow } from "./reportTables";
export {
  commentKey,
  consumptionGroups,
  consumptionLines,
  reviewLines,
  scrapItems,
  scrapLines,
} from "./reportLines";
export type { ConsumptionGroup, ScrapItem } from "./reportLines";
export { planReportImage } from "./imageLayout";
export type { DrawOp, ImagePlan, MeasureText, ReportImageModel } from "./imageLayout";
export { renderReportImage } from "./reportImage";
export { buildReportWorkbook } from "./reportWorkbook";
export { classReport, imageModel, shownTable, usageView } from "./reportView";
export type { ReportTableRow, ReportTableView } from "./reportView";
export { ReportPage } from "./ReportPage";
export { outlookCells, outlookHeader, outlookLines } from "./outlookTable";
export type { OutlookLine } from "./outlookTable";
