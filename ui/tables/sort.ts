import type { ExportCellValue, ExportColumn, ExportRow } from "./exportTypes";
import { isEmptyCell } from "../spreadsheet";

const collator = new Intl.Collator("ko-KR", { numeric: true });

/** Korean collation with digit runs compared as numbers (Lot2 before Lot10). */
export function compareText(a: string, b: string): number {
  return collator.compare(a, b);
}

/** Ascending order of two cells; empty cells go last. */
export function compareCells(a: ExportCellValue, b: ExportCellValue): number {
  if (a === b) return 0;
  const aEmpty = isEmptyCell(a);
  const bEmpty = isEmptyCell(b);
  if (aEmpty && bEmpty) return 0;
  if (aEmpty) return 1;
  if (bEmpty) return -1;
  if (typeof a === "number" && typeof b === "number") return a - b;
  return collator.compare(String(a), String(b));
}

export function mergeColumnOrder(columns: readonly ExportColumn[], keys: readonly string[]): ExportColumn[] {
  if (keys.length === 0) return [...columns];
  const byKey = new Map(columns.map((c) => [c.key, c]));
  const named = new Set<string>();
  const ordered: ExportColumn[] = [];
  for (const key of keys) {
    const column = byKey.get(key);
    if (column !== undefined && !named.has(key)) {
      named.add(key);
      ordered.push(column);
    }
  }
  for (const column of columns) if (!named.has(column.key)) ordered.push(column);
  return ordered;
}

/** The order of rows by columns in turn; each key in `descending` reverses that column's comparison. */
export function compareRowsBy(
  sortColumns: readonly Pick<ExportColumn, "key">[],
  descending: ReadonlySet<string>,
): (ra: ExportRow, rb: ExportRow) => number {
  return (ra, rb) => {
    for (const { key } of sortColumns) {
      const result = compareCells(ra.cells[key], rb.cells[key]);
      if (result !== 0) return descending.has(key) ? -result : result;
    }
    return 0;
  };
}

/** A stable sorted copy; each key in `descending` reverses that column's comparison. */
export function sortRowsByColumns(
  rows: readonly ExportRow[],
  sortColumns: readonly Pick<ExportColumn, "key">[],
  descending: ReadonlySet<string>,
): ExportRow[] {
  if (sortColumns.length === 0) return [...rows];
  return [...rows].sort(compareRowsBy(sortColumns, descending));
}

/** Sorts by one column in a direction (1 ascending, −1 descending); the direction negates empties too. */
export function sortRowsBy(rows: readonly ExportRow[], key: string, direction: 1 | -1): ExportRow[] {
  return [...rows].sort((ra, rb) => direction * compareCells(ra.cells[key], rb.cells[key]));
}

export function moveKeyBefore(keys: readonly string[], moved: string, target: string): string[] {
  const rest = keys.filter((k) => k !== moved);
  const at = rest.indexOf(target);
  if (at < 0) return [...rest, moved];
  return [...rest.slice(0, at), moved, ...rest.slice(at)];
}
