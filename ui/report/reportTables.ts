import {
  NO_STATUS_LABEL,
  type Bucket,
  type EvaluatedRow,
  type HistoryEntry,
  type PlanStatus,
  type StatusAt,
} from "../core";

/** Rows in kilograms, as the store keeps them. */
export type KgRow = Pick<EvaluatedRow, "lotKey" | "bucketIndex" | "qty">;

export interface PlanHistoryStart {
  firstMonth: string | null;
  /** The comparison month can be split by the plans of its own time. */
  useAsOf: boolean;
}

export function planHistoryStart(
  history: readonly HistoryEntry[],
  cmpMonth: string | null,
): PlanHistoryStart {
  let firstMonth: string | null = null;
  for (const h of history) {
    if (h.kind !== "status" || h.statusTo === undefined || !h.month) continue;
    if (firstMonth === null || h.month < firstMonth) firstMonth = h.month;
  }
  return { firstMonth, useAsOf: cmpMonth !== null && firstMonth !== null && cmpMonth >= firstMonth };
}

export interface UseClassRow {
  kind: "row" | "sub" | "total";
  plan: string;
  planId: string | null;
  bucket: string;
  bucketIndex: number | null;
  prev: number;
  cur: number;
}

const TINY = 1e-9;

/** Kilograms per plan and long-term bucket; plan slot `statuses.length` is "no plan". */
function sumByPlan(
  rows: readonly KgRow[],
  planSlot: Map<string, number>,
  noPlan: number,
  bucketCount: number,
  planOf: StatusAt,
): Float64Array {
  const sums = new Float64Array((noPlan + 1) * bucketCount);
  for (const r of rows) {
    const b = r.bucketIndex;
    if (b <= 0 || b >= bucketCount) continue;
    const plan = planOf(r.lotKey);
    const slot = (plan === null ? undefined : planSlot.get(plan)) ?? noPlan;
    sums[slot * bucketCount + b] += r.qty;
  }
  return sums;
}

export function useClassRows(
  curRows: readonly KgRow[],
  cmpRows: readonly KgRow[] | null,
  sortedBuckets: readonly Bucket[],
  statuses: readonly PlanStatus[],
  planOf: StatusAt,
  planOfCmp: StatusAt,
): UseClassRow[] {
  const planSlot = new Map(statuses.map((s, i) => [s.id, i]));
  const noPlan = statuses.length;
  const n = sortedBuckets.length;
  const cur = sumByPlan(curRows, planSlot, noPlan, n, planOf);
  const prev = sumByPlan(cmpRows ?? [], planSlot, noPlan, n, planOfCmp);
  const plans = [
    ...statuses.map((s) => ({ id: s.id as string | null, name: s.name })),
    { id: null, name: NO_STATUS_LABEL },
  ];

  const out: UseClassRow[] = [];
  let totalPrev = 0;
  let totalCur = 0;
  plans.forEach((plan, slot) => {
    let subPrev = 0;
    let subCur = 0;
    let first = true;
    for (let b = 1; b < n; b++) {
      const p = prev[slot * n + b];
      const c = cur[slot * n + b];
      if (Math.abs(p) < TINY && Math.abs(c) < TINY) continue;
      out.push({
        kind: "row",
        plan: first ? plan.name : "",
        planId: plan.id,
        bucket: sortedBuckets[b].name,
        bucketIndex: b,
        prev: p,
        cur: c,
      });
      first = false;
      subPrev += p;
      subCur += c;
    }
    if (first) return;
    out.push({
      kind: "sub",
      plan: `${plan.name} 요약`,
      planId: plan.id,
      bucket: "",
      bucketIndex: null,
      prev: subPrev,
      cur: subCur,
    });
    totalPrev += subPrev;
    totalCur += subCur;
  });
  out.push({
    kind: "total",
    plan: "총합계",
    planId: null,
    bucket: "",
    bucketIndex: null,
    prev: totalPrev,
    cur: totalCur,
  });
  return out;
}

/** The plan name a detail-list click of a use-class row names: that of the plan group it belongs to. */
export function planGroupNames(rows: readonly UseClassRow[]): string[] {
  let current = "";
  return rows.map((r) => {
    if (r.kind === "row" && r.plan !== "") current = r.plan;
    return current;
  });
}

export interface UsageRow {
  label: string;
  kind: "row" | "sub";
  values: number[];
  total: number;
}

export interface UsageTable {
  /** "구분", the long-term bucket names, "총합계". */
  header: string[];
  rows: UsageRow[];
}

function longTermSums(rows: readonly KgRow[], bucketCount: number): number[] {
  const sums = new Array<number>(bucketCount).fill(0);
  for (const r of rows) if (r.bucketIndex > 0 && r.bucketIndex < bucketCount) sums[r.bucketIndex] += r.qty;
  return sums.slice(1);
}

function usageRow(label: string, kind: UsageRow["kind"], values: number[]): UsageRow {
  return { label, kind, values, total: values.reduce((a, b) => a + b, 0) };
}

export function longTermUsageTable(
  curRows: readonly KgRow[],
  cmpRows: readonly KgRow[] | null,
  sortedBuckets: readonly Bucket[],
  cmpM: string,
  curM: string,
): UsageTable {
  const n = sortedBuckets.length;
  const header = ["구분", ...sortedBuckets.slice(1).map((b) => b.name), "총합계"];
  const cur = longTermSums(curRows, n);
  if (cmpRows === null) return { header, rows: [usageRow(curM, "row", cur)] };
  const prev = longTermSums(cmpRows, n);
  return {
    header,
    rows: [
      usageRow(cmpM, "row", prev),
      usageRow(curM, "row", cur),
      usageRow(
        "차이",
        "sub",
        cur.map((c, i) => c - prev[i]),
      ),
    ],
  };
}
