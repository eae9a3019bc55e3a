export {
  appendSheet,
  cellAddress,
  gridSize,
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
} from "./spreadsheet";
export type { CellPos, CellValue, Grid, MergeRange, Workbook, Worksheet, WriteValue } from "./spreadsheet";
export type { ExportCellValue, ExportColumn, ExportColumnKind, ExportRow, ExportTable } from "./exportTypes";
export { TOTAL_ROW_ID } from "./exportTypes";
export { columnLetters } from "./columnLetters";
export {
  excelNumberFormat,
  formatCell,
  formatNumber,
  signedTerm,
  type TermSign,
  isEmptyCell,
  plainNumber,
  qtyInUnit,
  roundHalfAway,
  roundHalfCeil,
  shownValue,
} from "./format";
