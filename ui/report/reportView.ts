import type { ExportTable } from "../spreadsheet";
import type { ReportImageModel } from "./imageLayout";
import { reportNumber, type ReportUnit } from "./reportNumbers";
import type { Bucket, PlanStatus, StatusAt } from "../core";
import { useClassRows, type KgRow, type UsageTable, type UseClassRow } from "./reportTables";

export interface ReportTableRow {
  kind: "row" | "sub" | "total";
  /** The leading text cells. */
  texts: string[];
  /** The figures after them, in kilograms. */
  values: number[];
}

/** One of the two report tables as the page, the image, the copy and the workbook share it. */
export interface ReportTableView {
  title: string;
  header: string[];
  rows: ReportTableRow[];
}

export const USE_CLASS_TITLE = "■ 사용 구분별 현황";
export const USAGE_TITLE = "■ 원료 장기재고 사용현황";

export function classTableView(
  rows: readonly UseClassRow[],
  cmpM: string | null,
  curM: string,
): ReportTableView {
  const withCmp = cmpM !== null;
  return {
    title: USE_CLASS_TITLE,
    header: [
      "사용구분",
      "구간구분",
      ...(withCmp ? [`${cmpM}말`] : []),
      `${curM}말`,
      ...(withCmp ? ["차이"] : []),
    ],
    rows: rows.map((r) => ({
      kind: r.kind,
      texts: [r.plan, r.bucket],
      values: withCmp ? [r.prev, r.cur, r.cur - r.prev] : [r.cur],
    })),
  };
}

export function usageView(table: UsageTable): ReportTableView {
  return {
    title: USAGE_TITLE,
    header: table.header,
    rows: table.rows.map((r) => ({ kind: r.kind, texts: [r.label], values: [...r.values, r.total] })),
  };
}

/** The use-class rows with their table; the rows carry what a click on a row needs. */
export function classReport(
  curRows: readonly KgRow[],
  cmpRows: readonly KgRow[] | null,
  sortedBuckets: readonly Bucket[],
  statuses: readonly PlanStatus[],
  planOf: StatusAt,
  planOfCmp: StatusAt,
  cmpM: string,
  curM: string,
): { rows: UseClassRow[]; view: ReportTableView } {
  // A plain computation whose name merely begins with "use".
  // eslint-disable-next-line react-hooks/rules-of-hooks
  const rows = useClassRows(curRows, cmpRows, sortedBuckets, statuses, planOf, planOfCmp);
  return { rows, view: classTableView(rows, cmpRows === null ? null : cmpM, curM) };
}

export function textColumnCount(view: ReportTableView): number {
  return view.rows[0]?.texts.length ?? view.header.length - 1;
}

export function cellTexts(row: ReportTableRow, unit: ReportUnit, decimals: number): string[] {
  return [...row.texts, ...row.values.map((v) => reportNumber(v, unit, decimals))];
}

export function imageModel(
  view: ReportTableView,
  lines: readonly string[],
  unit: ReportUnit,
  decimals: number,
): ReportImageModel {
  const texts = textColumnCount(view);
  return {
    title: view.title,
    header: view.header,
    align: view.header.map((_, j) => (j < texts ? "left" : "right")),
    rows: view.rows.map((r) => ({ kind: r.kind, cells: cellTexts(r, unit, decimals) })),
    lines: [...lines],
  };
}

/** The table with its figures rounded exactly as shown, for pasting. */
export function shownTable(
  view: ReportTableView,
  name: string,
  unit: ReportUnit,
  decimals: number,
): ExportTable {
  const texts = textColumnCount(view);
  const keys = view.header.map((_, j) => `c${j}`);
  return {
    title: name,
    columns: view.header.map((label, j) => ({ key: keys[j], label, kind: j < texts ? "text" : "number" })),
    rows: view.rows.map((r, i) => {
      const shown = cellTexts(r, unit, decimals);
      const cells: Record<string, string | number> = {};
      shown.forEach((text, j) => {
        cells[keys[j]] = j < texts ? text : Number(text.replace(/,/g, "")) || 0;
      });
      return { id: String(i), cells, ...(r.kind === "row" ? {} : { className: "total" }) };
    }),
  };
}
