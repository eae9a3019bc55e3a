import { bucketName, monthLabel, type Bucket, type OutlookMonth } from "../core";
import type { ExportTable } from "../spreadsheet";
import type { ReportImageModel } from "./imageLayout";
import { reportNumber, reportValue, type ReportUnit } from "./reportNumbers";

export const OUTLOOK_TITLE = "향후 6개월 장기재고 전망";
const RATIO_HEAD = "장기 비율";

/** One month of the outlook as the report shows it; quantities in kilograms. */
export interface OutlookLine {
  month: string;
  /** Per long-term bucket (sorted index 1, 2, …): the quantity entering it in that month. */
  entering: number[];
  longTerm: number;
  /** Per cent of the remaining stock. */
  ratio: number;
  /** Taken out because a plan fell due; null when plans are not taken out. */
  removed: number | null;
}

export function outlookLines(
  months: readonly OutlookMonth[],
  sortedBuckets: readonly Bucket[],
  duePlans: boolean,
): OutlookLine[] {
  const longTermIndexes = sortedBuckets.map((_, i) => i).filter((i) => i > 0);
  return months.map((m) => {
    let longTerm = 0;
    for (const [i, t] of m.stock) if (i > 0) longTerm += t.qty;
    return {
      month: m.month,
      entering: longTermIndexes.map((i) => m.entering.get(i)?.qty ?? 0),
      longTerm,
      ratio: m.ratio,
      removed: duePlans ? m.removed.qty : null,
    };
  });
}

export function outlookHeader(sortedBuckets: readonly Bucket[], duePlans: boolean): string[] {
  return [
    "월",
    ...sortedBuckets.slice(1).map((_, j) => `${bucketName(sortedBuckets, j + 1)} 진입`),
    "장기재고",
    RATIO_HEAD,
    ...(duePlans ? ["계획 처리 제외"] : []),
  ];
}

const ratioText = (ratio: number) => `${ratio.toFixed(1)}%`;

export function outlookCells(line: OutlookLine, unit: ReportUnit, decimals: number): string[] {
  const n = (kg: number) => reportNumber(kg, unit, decimals);
  return [
    monthLabel(line.month),
    ...line.entering.map(n),
    n(line.longTerm),
    ratioText(line.ratio),
    ...(line.removed === null ? [] : [n(line.removed)]),
  ];
}

export function outlookImageModel(
  lines: readonly OutlookLine[],
  header: string[],
  unit: ReportUnit,
  decimals: number,
  assumption: string,
): ReportImageModel {
  return {
    title: OUTLOOK_TITLE,
    header,
    align: header.map((_, j) => (j === 0 ? "left" : "right")),
    rows: lines.map((l) => ({ kind: "row", cells: outlookCells(l, unit, decimals) })),
    lines: [assumption],
  };
}

/** The table for pasting and for its sheet: quantities as numbers in the report unit, the ratio as a fraction. */
export function outlookExportTable(
  lines: readonly OutlookLine[],
  header: string[],
  unit: ReportUnit,
): ExportTable {
  const ratioAt = header.indexOf(RATIO_HEAD);
  return {
    title: OUTLOOK_TITLE,
    columns: header.map((label, j) => ({
      key: `c${j}`,
      label,
      kind: j === 0 ? "text" : j === ratioAt ? "percent" : "number",
      width: j === 0 ? 12 : 14,
    })),
    rows: lines.map((l, i) => {
      const values = [
        monthLabel(l.month),
        ...l.entering.map((kg) => reportValue(kg, unit)),
        reportValue(l.longTerm, unit),
        l.ratio / 100,
        ...(l.removed === null ? [] : [reportValue(l.removed, unit)]),
      ];
      return { id: String(i), cells: Object.fromEntries(values.map((v, j) => [`c${j}`, v])) };
    }),
  };
}
