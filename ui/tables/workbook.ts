import {
  appendSheet,
  newWorkbook,
  setColumnWidths,
  setMerges,
  setNumberFormat,
  sheetFromRows,
  writeXlsx,
  type Worksheet,
} from "../spreadsheet";
import type { ExportTable } from "./exportTypes";
import { sanitizeSheetName, sheetLayout } from "./layout";

export function buildSheet(table: ExportTable, decimals: number): Worksheet {
  const layout = sheetLayout(table, decimals);
  const sheet = sheetFromRows(layout.rows);
  if (layout.merges.length > 0) setMerges(sheet, layout.merges);
  setColumnWidths(sheet, layout.widths);
  for (const { r, c, format } of layout.formats) setNumberFormat(sheet, r, c, format);
  return sheet;
}

/** One sheet per table, named after its title, as .xlsx bytes. */
export function buildWorkbook(tables: readonly ExportTable[], decimals: number): Uint8Array {
  const book = newWorkbook();
  const used = new Set<string>();
  for (const table of tables)
    appendSheet(book, buildSheet(table, decimals), sanitizeSheetName(table.title, used));
  return writeXlsx(book);
}
