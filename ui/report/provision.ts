import { UNKNOWN_BUCKET_NAME, type Bucket, type EvaluatedRow, type StockSnapshot } from "../core";
import type { ExportTable } from "../spreadsheet";
import { formatNumber } from "../spreadsheet";
import type { ReportImageModel } from "./imageLayout";

export const PROVISION_TITLE = "■ 장기재고 충당금 추정";
export const PROVISION_HEADER = ["구간", "금액", "충당률", "충당금"];
export const NO_AMOUNT_NOTICE =
  "이 달 데이터에는 금액이 없어 충당금을 추정하지 않았습니다. 금액 열이 있는 재고 파일이면 구간별 금액 × 충당률로 계산합니다.";

/** One line of the provision table; the unknown-age line has no rate and no provision. */
export interface ProvisionLine {
  kind: "row" | "total";
  name: string;
  amount: number;
  /** Per cent. */
  rate: number | null;
  provision: number | null;
}

/** A bucket's stored rate in per cent, kept within 0 to 100; anything that is no number counts as 0. */
export function provisionRate(bucket: Pick<Bucket, "provisionRate">): number {
  const rate = bucket.provisionRate;
  if (typeof rate !== "number" || !Number.isFinite(rate)) return 0;
  return Math.min(100, Math.max(0, rate));
}

/**
 * Amount × rate per age bucket of the current month, then the Lots of unknown age (when they carry an amount,
 * which no rate covers), then the total. Only the amount column counts: quantities never give money.
 */
export function provisionLines(
  rows: readonly Pick<EvaluatedRow, "bucketIndex" | "amount">[],
  sortedBuckets: readonly Bucket[],
): ProvisionLine[] {
  const amounts = new Float64Array(sortedBuckets.length);
  let unknown = 0;
  for (const r of rows) {
    const amount = r.amount ?? 0;
    if (r.bucketIndex < 0) unknown += amount;
    else if (r.bucketIndex < amounts.length) amounts[r.bucketIndex] += amount;
  }
  const lines: ProvisionLine[] = sortedBuckets.map((b, i) => {
    const rate = provisionRate(b);
    return { kind: "row", name: b.name, amount: amounts[i], rate, provision: (amounts[i] * rate) / 100 };
  });
  if (Math.abs(unknown) > 1e-9)
    lines.push({ kind: "row", name: UNKNOWN_BUCKET_NAME, amount: unknown, rate: null, provision: null });
  let amount = 0;
  let provision = 0;
  for (const l of lines) {
    amount += l.amount;
    provision += l.provision ?? 0;
  }
  return [...lines, { kind: "total", name: "합계", amount, rate: null, provision }];
}

/** The month's provision table, or null when its import had no amount column: no money figure then. */
export function monthProvision(
  snapshot: Pick<StockSnapshot, "hasAmount"> | null,
  rows: readonly Pick<EvaluatedRow, "bucketIndex" | "amount">[],
  sortedBuckets: readonly Bucket[],
): ProvisionLine[] | null {
  return snapshot?.hasAmount === true ? provisionLines(rows, sortedBuckets) : null;
}

export function provisionCells(line: ProvisionLine): string[] {
  return [
    line.name,
    formatNumber(line.amount, 0),
    line.rate === null ? (line.kind === "total" ? "" : "-") : `${formatNumber(line.rate, 1)}%`,
    line.provision === null ? "-" : formatNumber(line.provision, 0),
  ];
}

export function provisionImageModel(lines: readonly ProvisionLine[]): ReportImageModel {
  return {
    title: PROVISION_TITLE,
    header: PROVISION_HEADER,
    align: ["left", "right", "right", "right"],
    rows: lines.map((l) => ({ kind: l.kind, cells: provisionCells(l) })),
    lines: [],
  };
}

/** The table for pasting: amounts and provisions as numbers, the rate as a fraction shown in per cent. */
export function provisionExportTable(lines: readonly ProvisionLine[]): ExportTable {
  const [name, amount, rate, provision] = PROVISION_HEADER;
  return {
    title: "장기재고충당금추정",
    columns: [
      { key: "name", label: name, kind: "text" },
      { key: "amount", label: amount, kind: "number" },
      { key: "rate", label: rate, kind: "percent" },
      { key: "provision", label: provision, kind: "number" },
    ],
    rows: lines.map((l, i) => ({
      id: String(i),
      cells: {
        name: l.name,
        amount: l.amount,
        rate: l.rate === null ? null : l.rate / 100,
        provision: l.provision,
      },
      ...(l.kind === "total" ? { className: "total" } : {}),
    })),
  };
}
