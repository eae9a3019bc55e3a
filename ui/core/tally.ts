import { NONE_ID, NO_STATUS_LABEL } from "./settings";
import type {
  EvaluatedRow,
  Measure,
  Pivot,
  PlanStatus,
  StatusAt,
  StatusBreakdownEntry,
  Tally,
  TallyRow,
} from "./types";

export function newTally(): Tally {
  return { qty: 0, count: 0, amount: 0 };
}

/** Adds one row; Lots are counted once however many of their lines are added. */
export function addToTally(tally: Tally, row: TallyRow, sign: 1 | -1 = 1): void {
  tally.qty += sign * (row.qty ?? 0);
  tally.amount += sign * (row.amount ?? 0);
  const key = row.lotKey;
  if (key !== undefined && sign > 0) {
    let lots = tally.lots;
    if (lots === undefined) lots = tally.lots = new Set();
    lots.add(key);
    tally.count = lots.size;
  } else {
    tally.count += sign;
  }
}

export function mergeTally(target: Tally, source: Tally): void {
  target.qty += source.qty;
  target.amount += source.amount;
  if (source.lots) {
    let lots = target.lots;
    if (lots === undefined) lots = target.lots = new Set();
    for (const k of source.lots) lots.add(k);
    target.count = lots.size;
  } else {
    target.count += source.count;
  }
}

export function countLots(rows: readonly { lotKey?: string }[]): number {
  const seen = new Set<string>();
  for (const r of rows) if (r.lotKey !== undefined) seen.add(r.lotKey);
  return seen.size;
}

export function tallyValue(tally: Tally | null | undefined, measure: Measure): number {
  if (!tally) return 0;
  if (measure === "qty") return tally.qty;
  if (measure === "count") return tally.count;
  return tally.amount;
}

const koCollator = new Intl.Collator("ko");

/** Korean collation, the order of every sorted text list. */
export function compareKo(a: string, b: string): number {
  return koCollator.compare(a, b);
}

interface PivotLine {
  /** Tallies by bucket index + 1, so that bucket −1 sits at 0. */
  cells: (Tally | undefined)[];
  total: Tally;
}

/** `addToTally` with sign +1, for the pivot's inner loop. */
function addRow(t: Tally, qty: number, amount: number, key: string | undefined): void {
  t.qty += qty;
  t.amount += amount;
  if (key === undefined) t.count++;
  else {
    let lots = t.lots;
    if (lots === undefined) lots = t.lots = new Set();
    lots.add(key);
    t.count = lots.size;
  }
}

/** Rows by key against buckets; every total is built from rows so that each counts its own distinct Lots. */
export function pivotByBucket<R extends TallyRow & { bucketIndex: number }>(
  rows: readonly R[],
  keyOf: (row: R) => string,
): Pivot {
  const lines = new Map<string, PivotLine>();
  const cols: (Tally | undefined)[] = [];
  const grand = newTally();
  let lastKey: string | undefined;
  let line: PivotLine | undefined;

  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    const key = keyOf(row);
    if (key !== lastKey || line === undefined) {
      line = lines.get(key);
      if (line === undefined) {
        line = { cells: [], total: newTally() };
        lines.set(key, line);
      }
      lastKey = key;
    }
    const slot = row.bucketIndex + 1;
    let cell = line.cells[slot];
    if (cell === undefined) cell = line.cells[slot] = newTally();
    let col = cols[slot];
    if (col === undefined) col = cols[slot] = newTally();
    const qty = row.qty ?? 0;
    const amount = row.amount ?? 0;
    const lotKey = row.lotKey;
    addRow(cell, qty, amount, lotKey);
    addRow(line.total, qty, amount, lotKey);
    addRow(col, qty, amount, lotKey);
    addRow(grand, qty, amount, lotKey);
  }

  const rowKeys = [...lines.keys()].sort(compareKo);
  const cells = new Map<string, Map<number, Tally>>();
  const rowTotals = new Map<string, Tally>();
  for (const k of rowKeys) {
    const l = lines.get(k) as PivotLine;
    cells.set(k, bySlot(l.cells));
    rowTotals.set(k, l.total);
  }
  return { rowKeys, cells, rowTotals, colTotals: bySlot(cols), grand, hasUnknown: cols[0] !== undefined };
}

function bySlot(slots: (Tally | undefined)[]): Map<number, Tally> {
  const out = new Map<number, Tally>();
  for (let s = 0; s < slots.length; s++) {
    const t = slots[s];
    if (t !== undefined) out.set(s - 1, t);
  }
  return out;
}

/** The long-term buckets (index above 0) of one pivot key, merged. */
export function longTermTally(cells: Map<number, Tally> | null | undefined): Tally {
  const t = newTally();
  if (!cells) return t;
  for (const [bi, cell] of cells) if (bi > 0) mergeTally(t, cell);
  return t;
}

export function tallyByBucket(rows: readonly (TallyRow & { bucketIndex: number })[]): Map<number, Tally> {
  const out = new Map<number, Tally>();
  for (const r of rows) {
    let t = out.get(r.bucketIndex);
    if (t === undefined) {
      t = newTally();
      out.set(r.bucketIndex, t);
    }
    addToTally(t, r);
  }
  return out;
}

export const NO_STATUS_COLOR = "#d1d5db";
const STATUS_FALLBACK_COLORS = ["#2563eb", "#d97706", "#dc2626", "#7c3aed", "#0891b2", "#65a30d"];

/** Long-term stock per plan status (then "no status"), now and at the comparison month. */
export function statusBreakdown(
  curRows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[] | null | undefined,
  statusAtCmp: StatusAt | null | undefined,
  statuses: readonly PlanStatus[],
  measure: Measure,
  filter?: ((row: EvaluatedRow) => boolean) | null,
): StatusBreakdownEntry[] {
  const ids = statuses.map((s) => s.id);
  const known = new Set(ids);
  const cur = new Map<string, Tally>();
  const prev = new Map<string, Tally>();
  for (const id of [...ids, NONE_ID]) {
    cur.set(id, newTally());
    prev.set(id, newTally());
  }
  const slot = (status: string | null | undefined) =>
    status != null && known.has(status) ? status : NONE_ID;

  for (const r of curRows) {
    if (r.bucketIndex > 0 && (!filter || filter(r))) addToTally(cur.get(slot(r.status)) as Tally, r);
  }
  if (cmpRows) {
    for (const r of cmpRows) {
      if (r.bucketIndex <= 0 || (filter && !filter(r))) continue;
      const s = statusAtCmp ? statusAtCmp(r.lotKey) : r.status;
      addToTally(prev.get(slot(s)) as Tally, r);
    }
  }

  const entries: StatusBreakdownEntry[] = statuses.map((s, i) => ({
    id: s.id,
    name: s.name,
    color: s.color || STATUS_FALLBACK_COLORS[i % STATUS_FALLBACK_COLORS.length],
    cur: tallyValue(cur.get(s.id), measure),
    prev: cmpRows ? tallyValue(prev.get(s.id), measure) : null,
  }));
  entries.push({
    id: NONE_ID,
    name: NO_STATUS_LABEL,
    color: NO_STATUS_COLOR,
    cur: tallyValue(cur.get(NONE_ID), measure),
    prev: cmpRows ? tallyValue(prev.get(NONE_ID), measure) : null,
  });
  return entries;
}

/** Share of quantity in long-term buckets, in per cent; bucket −1 counts in the total only. */
export function longTermRatio(rows: readonly { qty?: number; bucketIndex: number }[]): number {
  let total = 0;
  let longTerm = 0;
  for (const r of rows) {
    const q = r.qty ?? 0;
    total += q;
    if (r.bucketIndex > 0) longTerm += q;
  }
  return total === 0 ? 0 : (longTerm / total) * 100;
}
