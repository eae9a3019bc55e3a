export type { ExportCellValue, ExportColumn, ExportColumnKind, ExportRow, ExportTable } from "./exportTypes";
export { TOTAL_ROW_ID } from "./exportTypes";
