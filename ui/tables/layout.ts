import type { ExportCellValue, ExportTable } from "./exportTypes";
import { excelNumberFormat, isEmptyCell, shownValue } from "../spreadsheet";
import { hasGroupedHeader, headerRuns } from "./headers";

/** A 0-based cell range, inclusive at both ends. */
export interface CellRange {
  s: { r: number; c: number };
  e: { r: number; c: number };
}

/** Everything a worksheet of one table holds, independent of the spreadsheet library. */
export interface SheetLayout {
  /** Header rows first; numbers, texts and null for empty cells. */
  rows: (number | string | null)[][];
  headerRows: number;
  merges: CellRange[];
  /** Column widths in characters. */
  widths: number[];
  /** Number formats of the numeric body cells. */
  formats: { r: number; c: number; format: string }[];
}

function sheetValue(value: ExportCellValue): number | string | null {
  return isEmptyCell(value) ? null : value;
}

export function sheetLayout(table: ExportTable, decimals: number): SheetLayout {
  const { columns } = table;
  const rows: (number | string | null)[][] = [];
  const merges: CellRange[] = [];
  if (hasGroupedHeader(columns)) {
    const top: (string | null)[] = columns.map(() => null);
    const second: (string | null)[] = columns.map(() => null);
    for (const run of headerRuns(columns)) {
      if (run.group === null) {
        top[run.start] = run.columns[0].label;
        merges.push({ s: { r: 0, c: run.start }, e: { r: 1, c: run.start } });
      } else {
        top[run.start] = run.group;
        run.columns.forEach((c, i) => (second[run.start + i] = c.label));
        if (run.span > 1)
          merges.push({ s: { r: 0, c: run.start }, e: { r: 0, c: run.start + run.span - 1 } });
      }
    }
    rows.push(top, second);
  } else {
    rows.push(columns.map((c) => c.label));
  }
  const headerRows = rows.length;
  const formats: SheetLayout["formats"] = [];
  const body = table.total === undefined ? table.rows : [...table.rows, table.total];
  body.forEach((row, i) => {
    const r = headerRows + i;
    rows.push(
      columns.map((column, c) => {
        const value = sheetValue(shownValue(row.cells[column.key], column));
        if (typeof value === "number")
          formats.push({ r, c, format: excelNumberFormat(column.kind, decimals, value) });
        return value;
      }),
    );
  });
  const widths = columns.map((c) => c.width ?? (c.kind === "text" ? 16 : 12));
  return { rows, headerRows, merges, widths, formats };
}

/** A sheet name the spreadsheet accepts and that is unique within `used`; adds it to `used`. */
export function sanitizeSheetName(name: string, used: Set<string>): string {
  const cleaned = Array.from(name.replace(/[\\/?*[\]:]/g, " "))
    .slice(0, 31)
    .join("")
    .trim();
  const base = cleaned === "" ? "Sheet" : cleaned;
  let candidate = base;
  for (let n = 2; used.has(candidate); n++) {
    const suffix = ` (${n})`;
    candidate =
      Array.from(base)
        .slice(0, 31 - suffix.length)
        .join("") + suffix;
  }
  used.add(candidate);
  return candidate;
}
