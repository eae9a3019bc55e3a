import type { ExportColumn } from "./exportTypes";

/** One top header cell: an ungrouped column (spanning both header rows) or a run of one group. */
export interface HeaderRun {
  /** Index of the run's first column. */
  start: number;
  /** Number of columns in the run. */
  span: number;
  /** The group text, or null for an ungrouped column. */
  group: string | null;
  columns: ExportColumn[];
}

export function hasGroupedHeader(columns: readonly ExportColumn[]): boolean {
  return columns.some((c) => c.group !== undefined && c.group !== "");
}

/** Splits the columns into top header cells; two runs of one group that are not adjacent stay apart. */
export function headerRuns(columns: readonly ExportColumn[]): HeaderRun[] {
  const runs: HeaderRun[] = [];
  columns.forEach((column, index) => {
    const group = column.group === undefined || column.group === "" ? null : column.group;
    const last = runs[runs.length - 1];
    if (group !== null && last !== undefined && last.group === group) {
      last.span += 1;
      last.columns.push(column);
    } else {
      runs.push({ start: index, span: 1, group, columns: [column] });
    }
  });
  return runs;
}
