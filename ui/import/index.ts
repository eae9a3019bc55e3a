export {
  appendSheet,
  cellAddress,
  hasUsedRange,
  isNumericCell,
  newWorkbook,
  readWorkbookBytes,
  readWorkbookHtml,
  setColumnWidths,
  setMerges,
  setNumberFormat,
  sheetFromRows,
  sheetToGrid,
  writeXlsx,
} from "../spreadsheet";
export type { CellPos, CellValue, Grid, MergeRange, Workbook, Worksheet, WriteValue } from "../spreadsheet";
export {
  COLUMN_ALIASES,
  FIELD_LABELS,
  REQUIRED_FIELDS,
  STOCK_FIELDS,
  detectHeader,
  emptyMapping,
  mapColumns,
  missingRequiredFields,
  normalizeHeader,
} from "./columns";
export type { ColumnMapping } from "./columns";
export {
  DEFAULT_WAREHOUSE,
  IMPORT_ISSUE_KINDS,
  IMPORT_ISSUE_LABELS,
  cellText,
  extractNumber,
  extractRows,
  isExclusion,
  isTotalRow,
  otherSheetNotices,
  parseQuantity,
} from "./extract";
export type { ExtractOptions, ExtractResult } from "./extract";
export {
  quantityReconciliation,
  reconciliationCountText,
  reconciliationFootnote,
  reconciliationTable,
  reconciliationValueText,
} from "./reconcile";
export type { ReconciliationLine } from "./reconcile";
export {
  GROUP_RESULT_LABELS,
  UNASSIGNED_GROUP,
  applyGroupTable,
  emptyItemGroups,
  groupOf,
  hasItemGroups,
  normalizeItemGroups,
  normalizeItemName,
  parseGroupTable,
  setItemGroup,
} from "./groups";
export type { GroupTableLine, GroupTableResult, ItemGroupEntry, ItemGroupStore } from "./groups";
export { decodeText, detectDelimiter, fixHtmlNumbers, htmlTableText, splitDelimited } from "./text";
export type { Delimiter } from "./text";
export { readPastedHtml, readStockFile } from "./read";
export type { StockFileRead } from "./read";
export { dateFromFileName, defaultBaseDate, newPendingUpload } from "./pending";
export type { PendingUpload } from "./pending";
export { type Extraction, type OpenResult, type UploadView } from "./uploadProtocol";
export { UploadClient, createUploadClient } from "./uploadClient";
export { UploadEngine, paramsOf } from "./uploadEngine";
