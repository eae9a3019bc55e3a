import { LotIdSet, lotIdLimit, lotIdOf, rememberedLotIds } from "./session";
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
  if (key !== undefined && sign > 0) countLot(tally, lotIdOf(key));
  else tally.count += sign;
}

function countLot(tally: Tally, lotId: number): void {
  if ((tally.lots ??= new LotIdSet()).add(lotId)) tally.count++;
}

/** `addToTally` of an evaluated row whose Lot number is known. */
function addLotRow(tally: Tally, row: EvaluatedRow, lotId: number): void {
  tally.qty += row.qty;
  tally.amount += row.amount ?? 0;
  countLot(tally, lotId);
}

export function mergeTally(target: Tally, source: Tally): void {
  target.qty += source.qty;
  target.amount += source.amount;
  const from = source.lots;
  if (from === undefined) {
    target.count += source.count;
    return;
  }
  // Lines counted without a Lot key stay in the count beside the distinct Lots.
  target.count += source.count - from.size;
  const lots = (target.lots ??= new LotIdSet());
  from.forEach((id) => {
    if (lots.add(id)) target.count++;
  });
}

/** The `lotKey`s of the distinct Lots behind a tally's count. */
export function tallyLotKeys(tally: Tally): string[] {
  return tally.lots ? tally.lots.keys() : [];
}

export function countLots(rows: readonly { lotKey?: string }[]): number {
  const seen = new LotIdSet();
  for (const r of rows) if (r.lotKey !== undefined) seen.add(lotIdOf(r.lotKey));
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

/**
 * Scratch of the pivot, kept between calls: a month's worth of per-row numbers is megabytes, which
 * fresh arrays would take from the system anew on every pivot.
 */
const scratch = {
  lotOf: new Int32Array(0),
  cellOf: new Int32Array(0),
  lineOf: new Int32Array(0),
  colOf: new Int32Array(0),
  order: new Int32Array(0),
  next: new Int32Array(0),
};

function fitScratch(rows: number): void {
  if (scratch.lotOf.length >= rows) return;
  const size = Math.max(rows, scratch.lotOf.length * 2);
  scratch.lotOf = new Int32Array(size);
  scratch.cellOf = new Int32Array(size);
  scratch.lineOf = new Int32Array(size);
  scratch.colOf = new Int32Array(size);
  scratch.order = new Int32Array(size);
}

interface PivotLine {
  /** Tallies by bucket index + 1, so that bucket −1 sits at 0. */
  cells: (Tally | undefined)[];
  /** Each cell's number in the pivot's list of tallies. */
  cellNumbers: number[];
  total: Tally;
  totalNumber: number;
}

/**
 * Rows by key against buckets; every total is built from rows so that each counts its own distinct Lots.
 * Sums run in row order; distinct Lots are counted afterwards (see `countDistinctLots`).
 */
export function pivotByBucket<R extends TallyRow & { bucketIndex: number }>(
  rows: readonly R[],
  keyOf: (row: R) => string,
): Pivot {
  const n = rows.length;
  const lines = new Map<string, PivotLine>();
  const cols: (Tally | undefined)[] = [];
  const colNumbers: number[] = [];
  const grand = newTally();
  const tallies: Tally[] = [grand];
  // Per keyed row: its Lot number and the numbers of its cell, line-total and column tallies.
  fitScratch(n);
  const lotOf = scratch.lotOf;
  lotOf.fill(-1, 0, n);
  const owners = [scratch.cellOf, scratch.lineOf, scratch.colOf];
  const [cellOf, lineOf, colOf] = owners;
  let lastKey: string | undefined;
  let line: PivotLine | undefined;
  let keyed = false;
  // Evaluated months come with their Lot numbers.
  const ids = rememberedLotIds(rows) ?? null;

  for (let i = 0; i < n; i++) {
    const row = rows[i];
    const key = keyOf(row);
    if (key !== lastKey || line === undefined) {
      line = lines.get(key);
      if (line === undefined) {
        const total = newTally();
        line = { cells: [], cellNumbers: [], total, totalNumber: tallies.push(total) - 1 };
        lines.set(key, line);
      }
      lastKey = key;
    }
    const slot = row.bucketIndex + 1;
    let cell = line.cells[slot];
    if (cell === undefined) {
      cell = line.cells[slot] = newTally();
      line.cellNumbers[slot] = tallies.push(cell) - 1;
    }
    let col = cols[slot];
    if (col === undefined) {
      col = cols[slot] = newTally();
      colNumbers[slot] = tallies.push(col) - 1;
    }
    const total = line.total;
    const qty = row.qty ?? 0;
    const amount = row.amount ?? 0;
    cell.qty += qty;
    cell.amount += amount;
    total.qty += qty;
    total.amount += amount;
    col.qty += qty;
    col.amount += amount;
    grand.qty += qty;
    grand.amount += amount;
    const lotKey = row.lotKey;
    if (lotKey === undefined) {
      cell.count++;
      total.count++;
      col.count++;
      grand.count++;
    } else {
      lotOf[i] = ids === null ? lotIdOf(lotKey) : ids[i];
      cellOf[i] = line.cellNumbers[slot];
      lineOf[i] = line.totalNumber;
      colOf[i] = colNumbers[slot];
      keyed = true;
    }
  }
  if (keyed) countDistinctLots(tallies, lotOf.subarray(0, n), owners);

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

/**
 * Adds each tally's distinct Lots to its count and gives it their numbers. The rows are visited grouped by
 * Lot number, so a tally meets all rows of one Lot in a row: it counts the Lot when its stamp is not yet
 * that Lot's number. Tally 0 (the grand total) takes every keyed row; `owners` name the others per row.
 */
function countDistinctLots(tallies: Tally[], lotOf: Int32Array, owners: Int32Array[]): void {
  const order = rowsByLot(lotOf);
  const stamp = new Int32Array(tallies.length).fill(-1);
  const counts = new Int32Array(tallies.length);
  const visit = (mark: (t: number, lot: number) => void) => {
    stamp.fill(-1);
    for (let k = 0; k < order.length; k++) {
      const i = order[k];
      const lot = lotOf[i];
      if (stamp[0] !== lot) mark(0, lot);
      for (let o = 0; o < owners.length; o++) {
        const t = owners[o][i];
        if (stamp[t] !== lot) mark(t, lot);
      }
    }
  };
  visit((t, lot) => {
    stamp[t] = lot;
    counts[t]++;
  });
  const lists = new Array<Int32Array>(tallies.length);
  for (let t = 0; t < tallies.length; t++) lists[t] = new Int32Array(counts[t]);
  const filled = new Int32Array(tallies.length);
  visit((t, lot) => {
    stamp[t] = lot;
    lists[t][filled[t]++] = lot;
  });
  for (let t = 0; t < tallies.length; t++) {
    if (counts[t] === 0) continue;
    tallies[t].count += counts[t];
    tallies[t].lots = new LotIdSet(lists[t]);
  }
}

/** Indexes of the rows with a Lot number (not −1), ordered by that number (a counting sort). */
function rowsByLot(lotOf: Int32Array): Int32Array {
  const limit = lotIdLimit();
  if (scratch.next.length < limit + 1)
    scratch.next = new Int32Array(Math.max(limit + 1, scratch.next.length * 2));
  const next = scratch.next;
  next.fill(0, 0, limit + 1);
  let keyed = 0;
  for (let i = 0; i < lotOf.length; i++)
    if (lotOf[i] >= 0) {
      next[lotOf[i] + 1]++;
      keyed++;
    }
  for (let id = 0; id < limit; id++) next[id + 1] += next[id];
  const order = scratch.order.subarray(0, keyed);
  for (let i = 0; i < lotOf.length; i++) if (lotOf[i] >= 0) order[next[lotOf[i]]++] = i;
  return order;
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
  statusOf: StatusAt,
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

  // Evaluated months come with their Lot numbers, which spare a lookup of each row's key text: the
  // dashboard's plan progress of 20,000 lines fell from 7–12 ms to 3 ms median CPU (alternated at load 7).
  const curIds = rememberedLotIds(curRows);
  for (let i = 0; i < curRows.length; i++) {
    const r = curRows[i];
    if (r.bucketIndex > 0 && (!filter || filter(r)))
      addLotRow(cur.get(slot(statusOf(r.lotKey))) as Tally, r, curIds ? curIds[i] : lotIdOf(r.lotKey));
  }
  if (cmpRows) {
    const cmpIds = rememberedLotIds(cmpRows);
    for (let i = 0; i < cmpRows.length; i++) {
      const r = cmpRows[i];
      if (r.bucketIndex <= 0 || (filter && !filter(r))) continue;
      const s = (statusAtCmp ?? statusOf)(r.lotKey);
      addLotRow(prev.get(slot(s)) as Tally, r, cmpIds ? cmpIds[i] : lotIdOf(r.lotKey));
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
