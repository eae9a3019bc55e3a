export type { ExportCellValue, ExportColumn, ExportColumnKind, ExportRow, ExportTable } from "./exportTypes";
export { TOTAL_ROW_ID } from "./exportTypes";
export { excelNumberFormat, formatCell, formatNumber, isEmptyCell } from "./format";
export { hasGroupedHeader, headerRuns } from "./headers";
export type { HeaderRun } from "./headers";
export { escapeHtml, tableToHtml, tableToTsv, writeClipboardTable } from "./clipboard";
export { sanitizeSheetName, sheetLayout } from "./layout";
export type { CellRange, SheetLayout } from "./layout";
export {
  compareCells,
  compareText,
  mergeColumnOrder,
  moveKeyBefore,
  sortRowsBy,
  sortRowsByColumns,
} from "./sort";
export { errorMessage, fileTimestamp } from "./naming";
export { copyTableAction, exportWorkbookAction } from "./actions";
export type { ExportActionContext, ToastKind } from "./actions";
export { buildSheet, buildWorkbook } from "./workbook";
export { approxQtyText, kgText, kilograms, reportNumber, unitDivisor, unitName } from "./reportNumbers";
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
export { copyReportImage, renderReportImage } from "./reportImage";
export { buildReportWorkbook } from "./reportWorkbook";
export { classReport, imageModel, rowsInKilograms, shownTable, usageView } from "./reportView";
export type { ReportTableRow, ReportTableView } from "./reportView";
export { ReportPage } from "./ReportPage";
