import type { ExportRow, ExportTable } from "../spreadsheet";

/** The largest quantity moved between two buckets, which the matrix's shades are measured against. */
export function matrixMax(table: ExportTable): number {
  let max = 0;
  for (const row of table.rows)
    for (const column of table.columns) {
      const v = row.cells[column.key];
      if (column.kind === "number" && typeof v === "number") max = Math.max(max, Math.abs(v));
    }
  return max;
}

export function matrixCellValue(row: ExportRow, key: string): number {
  const v = row.cells[key];
  return typeof v === "number" ? v : 0;
}
