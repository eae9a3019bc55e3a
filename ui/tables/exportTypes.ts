// The table model lives beside the spreadsheet facility so that every workbook writer shares it.
export type { ExportCellValue, ExportColumn, ExportColumnKind, ExportRow, ExportTable } from "../spreadsheet";
export { TOTAL_ROW_ID } from "../spreadsheet";
