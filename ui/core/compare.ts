import { bucketIndexOf, sortBuckets } from "./ageing";
import { addMonths, monthsBetween } from "./dates";
import {
  cmpLotSums,
  curLotSums,
  groupScratch,
  lotIdLimit,
  lotIdsOfRows,
  rowIdLimit,
  rowIdsOfRows,
  rowPairScratch,
} from "./session";
import { compareKo, newTally } from "./tally";
import type {
  AgeMethod,
  Bucket,
  BucketMovement,
  ChangeKind,
  ComparedPair,
  EvaluatedRow,
  FlowKind,
  FlowSummary,
  LongTermFlow,
  LotActions,
  LotPair,
  LotRow,
  MovementKind,
  NextMove,
  PairSide,
  RowPair,
  StatusAt,
  Tally,
  WarehouseQty,
} from "./types";

/** Below this, quantities of a flow, a transfer or a Lot action are equal. */
const QTY_TOLERANCE = 1e-6;
/** Below this, a quantity change is no change at all. */
const ZERO = 1e-9;

export const CHANGE_KINDS: readonly ChangeKind[] = Object.freeze([
  "new",
  "gone",
  "moved",
  "up",
  "down",
  "same",
]);

export const CHANGE_LABELS: Readonly<Record<ChangeKind, string>> = Object.freeze({
  new: "신규",
  gone: "소진",
  moved: "구간이동",
  up: "수량증가",
  down: "수량감소",
  same: "변동없음",
});

export const MOVEMENT_KINDS: readonly MovementKind[] = Object.freeze([
  "prev",
  "newIn",
  "movedIn",
  "movedOut",
  "qtyChange",
  "gone",
  "cur",
]);

export const FLOW_KINDS: readonly FlowKind[] = Object.freeze([
  "prev",
  "newIn",
  "increase",
  "decrease",
  "gone",
  "cur",
]);

/** The flow kinds that have a sheet of their own, in sheet order. */
export const FLOW_SHEET_KINDS: readonly FlowKind[] = Object.freeze(["newIn", "increase", "decrease", "gone"]);

export function changeKind(cur: PairSide | null | undefined, prev: PairSide | null | undefined): ChangeKind {
  if (cur && !prev) return "new";
  if (!cur && prev) return "gone";
  if (!cur || !prev) return "same";
  if (cur.bucketIndex !== prev.bucketIndex) return "moved";
  const d = cur.qty - prev.qty;
  return d > ZERO ? "up" : d < -ZERO ? "down" : "same";
}

export function lotChangeKind(
  cur: PairSide | null | undefined,
  prev: PairSide | null | undefined,
): ChangeKind {
  if (cur && prev && cur.bucketIndex === prev.bucketIndex && Math.abs(cur.qty - prev.qty) <= QTY_TOLERANCE)
    return "same";
  return changeKind(cur, prev);
}

/** Quantity that only changed warehouse: the smaller of the summed rises and falls. */
export function warehouseTransfer(byWarehouse: readonly WarehouseQty[]): number {
  let up = 0;
  let down = 0;
  for (const w of byWarehouse) {
    if (w.cur > w.prev) up += w.cur - w.prev;
    else down += w.prev - w.cur;
  }
  const t = Math.min(up, down);
  return t > QTY_TOLERANCE ? t : 0;
}

export function relativeChange(cur: number, prev: number): number | null {
  return Math.abs(prev) < ZERO ? null : (cur - prev) / Math.abs(prev);
}

function warehouseOf(row: EvaluatedRow): string {
  return (row.warehouse ?? "").trim();
}

/** A Lot's rows of one month as one row: the first row's fields, its warehouses joined, sums. */
export function mergeLotRows(rows: readonly EvaluatedRow[]): LotRow | null {
  if (rows.length === 0) return null;
  const first = rows[0];
  let warehouse = warehouseOf(first);
  let qty = first.qty;
  let amount = first.amount;
  if (rows.length > 1) {
    const seen = [warehouse];
    let seenCount = 1;
    let anyAmount = amount !== undefined;
    let amountSum = amount ?? 0;
    for (let i = 1; i < rows.length; i++) {
      const r = rows[i];
      const w = warehouseOf(r);
      let known = false;
      for (let k = 0; k < seenCount && !known; k++) known = seen[k] === w;
      if (!known) {
        seen[seenCount++] = w;
        warehouse += ", " + w;
      }
      qty += r.qty;
      if (r.amount !== undefined) {
        anyAmount = true;
        amountSum += r.amount;
      }
    }
    if (anyAmount) amount = amountSum;
  }
  return lotRowOf(first, warehouse, qty, amount);
}

/** One object literal per common shape, so that the fields sit inside the object and not in a store added later. */
function lotRowOf(first: EvaluatedRow, warehouse: string, qty: number, amount: number | undefined): LotRow {
  const { itemName, lot, lotKey, receivedDate, months, bucketIndex, g1, g2 } = first;
  const rowKey = lotKey;
  let out: LotRow;
  if (g1 === undefined || g2 === undefined) {
    out =
      amount === undefined
        ? { itemName, lot, warehouse, qty, lotKey, rowKey, receivedDate, months, bucketIndex }
        : {
            itemName,
            lot,
            warehouse,
            qty,
            amount,
            lotKey,
            rowKey,
            receivedDate,
            months,
            bucketIndex,
          };
    if (g1 !== undefined) out.g1 = g1;
    if (g2 !== undefined) out.g2 = g2;
  } else {
    out =
      amount === undefined
        ? { itemName, lot, warehouse, qty, lotKey, rowKey, receivedDate, months, bucketIndex, g1, g2 }
        : {
            itemName,
            lot,
            warehouse,
            qty,
            amount,
            lotKey,
            rowKey,
            receivedDate,
            months,
            bucketIndex,
            g1,
            g2,
          };
  }
  if (first.itemCode !== undefined) out.itemCode = first.itemCode;
  if (first.unit !== undefined) out.unit = first.unit;
  return out;
}

/** Adds a row to its warehouse's entry. */
function addWarehouse(entries: WarehouseQty[], row: EvaluatedRow, isCur: boolean): void {
  const w = warehouseOf(row);
  let entry = entries.find((e) => e.warehouse === w);
  if (entry === undefined) {
    entry = { warehouse: w, prev: 0, cur: 0 };
    entries.push(entry);
  }
  if (isCur) entry.cur += row.qty;
  else entry.prev += row.qty;
}

/** `cur` and `prev` are the rows merged, whose warehouse is the trimmed one of a single row. */
function warehouseBreakdown(
  curRows: readonly EvaluatedRow[],
  prevRows: readonly EvaluatedRow[],
  cur: LotRow | null,
  prev: LotRow | null,
): WarehouseQty[] {
  // Most Lots have one line a month in one warehouse: a list of one entry, made at its final size.
  // Sums start from zero, as the general case gives (never −0).
  const curOne = curRows.length === 1;
  const prevOne = prevRows.length === 1;
  if (curOne && prevRows.length === 0)
    return [{ warehouse: (cur as LotRow).warehouse, prev: 0, cur: 0 + curRows[0].qty }];
  if (prevOne && curRows.length === 0)
    return [{ warehouse: (prev as LotRow).warehouse, prev: 0 + prevRows[0].qty, cur: 0 }];
  if (curOne && prevOne) {
    const warehouse = (cur as LotRow).warehouse;
    if (warehouse === (prev as LotRow).warehouse)
      return [{ warehouse, prev: 0 + prevRows[0].qty, cur: 0 + curRows[0].qty }];
  }
  const e: WarehouseQty[] = [];
  for (let i = 0; i < prevRows.length; i++) addWarehouse(e, prevRows[i], false);
  for (let i = 0; i < curRows.length; i++) addWarehouse(e, curRows[i], true);
  // By name, in a stable insertion sort, which orders these few entries as a stable sort does.
  for (let i = 1; i < e.length; i++) {
    const entry = e[i];
    let j = i - 1;
    for (; j >= 0 && compareKo(e[j].warehouse, entry.warehouse) > 0; j--) e[j + 1] = e[j];
    e[j + 1] = entry;
  }
  return e;
}

/** Lots of both months by their session-wide numbers, each with its rows of either month. */
interface LotGroups {
  count: number;
  curIds: Int32Array;
  prevIds: Int32Array;
}

/**
 * Numbers the Lots of both months in order of first occurrence (current month first) and orders each
 * month's row indexes by group, so that a group's rows are one range of that order.
 */
function groupByLot(curRows: readonly EvaluatedRow[], prevRows: readonly EvaluatedRow[]): LotGroups {
  const curIds = lotIdsOfRows(curRows);
  const prevIds = lotIdsOfRows(prevRows);
  const most = curRows.length + prevRows.length;
  const run = groupScratch.begin(lotIdLimit(), curRows.length, prevRows.length);
  const { stamp, groupOfLot, curStart, prevStart, firstRow } = groupScratch;
  let count = 0;
  // Counts land one place on (at group + 2), so that after summing, start[g + 1] is where group g's
  // rows begin, and filling moves it on to where they end: start[g] .. start[g + 1] in the end.
  curStart.fill(0, 0, most + 2);
  prevStart.fill(0, 0, most + 2);
  for (let i = 0; i < curIds.length; i++) {
    const id = curIds[i];
    let g = groupOfLot[id];
    if (stamp[id] !== run) {
      stamp[id] = run;
      g = groupOfLot[id] = count++;
      firstRow[g] = i;
    }
    curStart[g + 2]++;
  }
  for (let i = 0; i < prevIds.length; i++) {
    const id = prevIds[i];
    let g = groupOfLot[id];
    if (stamp[id] !== run) {
      stamp[id] = run;
      g = groupOfLot[id] = count++;
      firstRow[g] = ~i;
    }
    prevStart[g + 2]++;
  }
  order(curIds, groupOfLot, curStart, groupScratch.curOrder, count);
  order(prevIds, groupOfLot, prevStart, groupScratch.prevOrder, count);
  return { count, curIds, prevIds };
}

/** A counting sort of row indexes by group (see the counts in `groupByLot`). */
function order(ids: Int32Array, groupOfLot: Int32Array, start: Int32Array, out: Int32Array, groups: number) {
  for (let g = 2; g <= groups; g++) start[g] += start[g - 1];
  for (let i = 0; i < ids.length; i++) out[start[groupOfLot[ids[i]] + 1]++] = i;
}

/** The rows of one range of an order, as a list of its own. */
function rowsIn(rows: readonly EvaluatedRow[], order: Int32Array, from: number, to: number): EvaluatedRow[] {
  const n = to - from;
  if (n === 0) return [];
  if (n === 1) return [rows[order[from]]];
  if (n === 2) return [rows[order[from]], rows[order[from + 1]]];
  const list = new Array<EvaluatedRow>(n);
  for (let k = 0; k < n; k++) list[k] = rows[order[from + k]];
  return list;
}

function pairsOf(
  curRows: readonly EvaluatedRow[],
  prevRows: readonly EvaluatedRow[],
  groups: LotGroups,
): LotPair[] {
  const { curStart, prevStart, curOrder, prevOrder, firstRow } = groupScratch;
  const out = new Array<LotPair>(groups.count);
  for (let g = 0; g < out.length; g++) {
    const first = firstRow[g];
    const curList = rowsIn(curRows, curOrder, curStart[g], curStart[g + 1]);
    const prevList = rowsIn(prevRows, prevOrder, prevStart[g], prevStart[g + 1]);
    const cur = mergeLotRows(curList);
    const prev = mergeLotRows(prevList);
    const byWarehouse = warehouseBreakdown(curList, prevList, cur, prev);
    out[g] = {
      rowKey: first >= 0 ? curRows[first].lotKey : prevRows[~first].lotKey,
      cur,
      prev,
      curRows: curList,
      prevRows: prevList,
      byWarehouse,
      change: lotChangeKind(cur, prev),
      qtyDelta: (cur ? cur.qty : 0) - (prev ? prev.qty : 0),
      transferQty: cur && prev ? warehouseTransfer(byWarehouse) : 0,
    };
  }
  return out;
}

const NO_ROWS: readonly EvaluatedRow[] = [];

/** One pair per Lot of either month, in order of first occurrence, current month first. */
export function pairByLot(
  curRows: readonly EvaluatedRow[],
  prevRows: readonly EvaluatedRow[] | null | undefined,
): LotPair[] {
  const prev = prevRows ?? NO_ROWS;
  return pairsOf(curRows, prev, groupByLot(curRows, prev));
}

/** The merged quantity of a range of an order, summed as `mergeLotRows` sums it. */
function qtyIn(rows: readonly EvaluatedRow[], order: Int32Array, from: number, to: number): number {
  let qty = rows[order[from]].qty;
  for (let k = from + 1; k < to; k++) qty += rows[order[k]].qty;
  return qty;
}

/** `warehouseTransfer` of the Lot's `warehouseBreakdown`, read from its ranges without a list. */
function transferIn(curRows: readonly EvaluatedRow[], prevRows: readonly EvaluatedRow[], g: number): number {
  const { curStart, prevStart, curOrder, prevOrder } = groupScratch;
  const curFrom = curStart[g];
  const curTo = curStart[g + 1];
  const prevFrom = prevStart[g];
  const prevTo = prevStart[g + 1];
  // One line a side in one warehouse is a single entry, which moves nothing.
  if (
    curTo - curFrom === 1 &&
    prevTo - prevFrom === 1 &&
    warehouseOf(curRows[curOrder[curFrom]]) === warehouseOf(prevRows[prevOrder[prevFrom]])
  )
    return 0;
  const e: WarehouseQty[] = [];
  for (let k = prevFrom; k < prevTo; k++) addWarehouse(e, prevRows[prevOrder[k]], false);
  for (let k = curFrom; k < curTo; k++) addWarehouse(e, curRows[curOrder[k]], true);
  for (let i = 1; i < e.length; i++) {
    const entry = e[i];
    let j = i - 1;
    for (; j >= 0 && compareKo(e[j].warehouse, entry.warehouse) > 0; j--) e[j + 1] = e[j];
    e[j + 1] = entry;
  }
  return warehouseTransfer(e);
}

interface LotChanges {
  change: ChangeKind[];
  transferQty: Float64Array;
}

/**
 * Per Lot group, the change kind and transfer that `pairsOf` gives its pair, worked out from the sums
 * alone: a line list needs no merged rows, row lists or warehouse lists.
 */
function lotChangesOf(
  curRows: readonly EvaluatedRow[],
  prevRows: readonly EvaluatedRow[],
  groups: LotGroups,
): LotChanges {
  const { curStart, prevStart, curOrder, prevOrder } = groupScratch;
  const change = new Array<ChangeKind>(groups.count);
  const transferQty = new Float64Array(groups.count);
  for (let g = 0; g < groups.count; g++) {
    const curFrom = curStart[g];
    const curTo = curStart[g + 1];
    const prevFrom = prevStart[g];
    const prevTo = prevStart[g + 1];
    if (prevFrom === prevTo) change[g] = "new";
    else if (curFrom === curTo) change[g] = "gone";
    else {
      const cur = {
        bucketIndex: curRows[curOrder[curFrom]].bucketIndex,
        qty: qtyIn(curRows, curOrder, curFrom, curTo),
      };
      const prev = {
        bucketIndex: prevRows[prevOrder[prevFrom]].bucketIndex,
        qty: qtyIn(prevRows, prevOrder, prevFrom, prevTo),
      };
      change[g] = lotChangeKind(cur, prev);
      transferQty[g] = transferIn(curRows, prevRows, g);
    }
  }
  return { change, transferQty };
}

/** One pair per stock line; a line's change kind and transfer are those of its Lot. */
export function pairByRow(
  curRows: readonly EvaluatedRow[],
  prevRows: readonly EvaluatedRow[] | null | undefined,
): RowPair[] {
  const prev = prevRows ?? NO_ROWS;
  const groups = groupByLot(curRows, prev);
  const lots = lotChangesOf(curRows, prev, groups);
  const groupOfLot = groupScratch.groupOfLot;
  const curRowIds = rowIdsOfRows(curRows);
  const prevRowIds = rowIdsOfRows(prev);
  const run = rowPairScratch.begin(rowIdLimit());
  const { stamp, pairOf } = rowPairScratch;
  const curOf: (EvaluatedRow | null)[] = [];
  const prevOf: (EvaluatedRow | null)[] = [];
  const groupOf: number[] = [];
  for (let i = 0; i < curRows.length; i++) {
    const r = curRows[i];
    const id = curRowIds[i];
    if (stamp[id] === run) curOf[pairOf[id]] = r;
    else {
      stamp[id] = run;
      pairOf[id] = curOf.length;
      curOf.push(r);
      prevOf.push(null);
      groupOf.push(groupOfLot[groups.curIds[i]]);
    }
  }
  for (let i = 0; i < prev.length; i++) {
    const r = prev[i];
    const id = prevRowIds[i];
    if (stamp[id] === run) prevOf[pairOf[id]] = r;
    else {
      stamp[id] = run;
      pairOf[id] = curOf.length;
      curOf.push(null);
      prevOf.push(r);
      groupOf.push(groupOfLot[groups.prevIds[i]]);
    }
  }
  const out = new Array<RowPair>(curOf.length);
  for (let p = 0; p < out.length; p++) {
    const cur = curOf[p];
    const prevRow = prevOf[p];
    const g = groupOf[p];
    out[p] = {
      rowKey: ((cur ?? prevRow) as EvaluatedRow).rowKey,
      cur,
      prev: prevRow,
      change: lots.change[g],
      qtyDelta: (cur ? cur.qty : 0) - (prevRow ? prevRow.qty : 0),
      transferQty: lots.transferQty[g],
    };
  }
  return out;
}

function newMovement(): BucketMovement {
  return {
    prev: newTally(),
    newIn: newTally(),
    movedIn: newTally(),
    movedOut: newTally(),
    qtyChange: newTally(),
    gone: newTally(),
    cur: newTally(),
  };
}

function addPlain(t: Tally, qty: number, count: number, amount: number): void {
  t.qty += qty;
  t.count += count;
  t.amount += amount;
}

/** Per bucket: prev + newIn + movedIn − movedOut + qtyChange − gone = cur. */
export function bucketMovements(pairs: readonly ComparedPair[]): Map<number, BucketMovement> {
  const out = new Map<number, BucketMovement>();
  // The buckets met so far by index + 1 (bucket −1 at 0), besides the map that keeps their order.
  const byIndex: (BucketMovement | undefined)[] = [];
  for (let i = 0; i < pairs.length; i++) {
    const { cur, prev, change } = pairs[i];
    const p = prev ? movementAt(out, byIndex, prev.bucketIndex) : null;
    const c = cur ? movementAt(out, byIndex, cur.bucketIndex) : null;
    if (prev && p) addSide(p.prev, prev);
    if (cur && c) addSide(c.cur, cur);
    if (change === "new" && cur && c) addSide(c.newIn, cur);
    else if (change === "gone" && prev && p) addSide(p.gone, prev);
    else if (change === "moved" && cur && prev && c && p) {
      addSide(p.movedOut, prev);
      addSide(c.movedIn, cur);
    } else if ((change === "up" || change === "down") && cur && prev && c) {
      addPlain(c.qtyChange, cur.qty - prev.qty, 0, (cur.amount ?? 0) - (prev.amount ?? 0));
    }
  }
  return out;
}

function movementAt(
  out: Map<number, BucketMovement>,
  byIndex: (BucketMovement | undefined)[],
  bucketIndex: number,
): BucketMovement {
  const slot = bucketIndex + 1;
  const inArray = slot >= 0 && slot < 64 && Number.isInteger(slot);
  let m = inArray ? byIndex[slot] : out.get(bucketIndex);
  if (m === undefined) {
    m = newMovement();
    out.set(bucketIndex, m);
    if (inArray) byIndex[slot] = m;
  }
  return m;
}

function addSide(t: Tally, side: PairSide): void {
  addPlain(t, side.qty, 1, side.amount ?? 0);
}

function flowTallies(): Record<FlowKind, Tally> {
  return {
    prev: newTally(),
    newIn: newTally(),
    increase: newTally(),
    decrease: newTally(),
    gone: newTally(),
    cur: newTally(),
  };
}

/** Takes a stock line's signed contribution to a flow kind. */
type LineSink = (kind: FlowKind, rowKey: string, qty: number) => void;

function pushRows(line: LineSink, kind: FlowKind, rows: readonly EvaluatedRow[], sign: 1 | -1): void {
  for (const r of rows) line(kind, r.rowKey, sign * r.qty);
}

/**
 * How long-term stock went from the comparison month to the current one, Lot by Lot with warehouses
 * summed: prev + newIn + increase − decrease − gone = cur.
 */
export function longTermFlows(pairs: readonly LotPair[]): LongTermFlow {
  const c: LongTermFlow["contributions"] = {
    prev: [],
    newIn: [],
    increase: [],
    decrease: [],
    gone: [],
    cur: [],
  };
  const flow: LongTermFlow = { ...flowTallies(), contributions: c };
  const line: LineSink = (kind, rowKey, qty) => c[kind].push({ rowKey, qty });
  for (const pair of pairs) {
    const p = pair.prev && pair.prev.bucketIndex > 0 ? pair.prev : null;
    const q = pair.cur && pair.cur.bucketIndex > 0 ? pair.cur : null;
    if (p || q) addLotFlow(flow, line, p, q, pair.prevRows, pair.curRows);
  }
  return flow;
}

/** One Lot's share of the flow; `p` and `q` are its merged months where they are long-term. */
function addLotFlow(
  flow: Record<FlowKind, Tally>,
  line: LineSink,
  p: PairSide | null,
  q: PairSide | null,
  prevRows: readonly EvaluatedRow[],
  curRows: readonly EvaluatedRow[],
): void {
  if (p) {
    addPlain(flow.prev, p.qty, 1, p.amount ?? 0);
    pushRows(line, "prev", prevRows, 1);
  }
  if (q) {
    addPlain(flow.cur, q.qty, 1, q.amount ?? 0);
    pushRows(line, "cur", curRows, 1);
  }
  if (q && !p) {
    addPlain(flow.newIn, q.qty, 1, q.amount ?? 0);
    pushRows(line, "newIn", curRows, 1);
  } else if (p && !q) {
    addPlain(flow.gone, p.qty, 1, p.amount ?? 0);
    pushRows(line, "gone", prevRows, -1);
  } else if (p && q) {
    const d = q.qty - p.qty;
    if (Math.abs(d) <= QTY_TOLERANCE) return;
    // The quantity picks the kind; the amount keeps its sign so the amount cards still add up
    // when a Lot grows in quantity but falls in amount (or the reverse).
    const amountDelta = (q.amount ?? 0) - (p.amount ?? 0);
    if (d > 0) addPlain(flow.increase, d, 0, amountDelta);
    else addPlain(flow.decrease, -d, 0, -amountDelta);
    pushLineDifferences(line, d > 0 ? "increase" : "decrease", curRows, prevRows);
  }
}

/** The merged amount of a range of an order, summed as `mergeLotRows` sums it; absent when no row has one. */
function amountIn(
  rows: readonly EvaluatedRow[],
  order: Int32Array,
  from: number,
  to: number,
): number | undefined {
  let amount = rows[order[from]].amount;
  for (let k = from + 1; k < to; k++) {
    const more = rows[order[k]].amount;
    if (more !== undefined) amount = (amount ?? 0) + more;
  }
  return amount;
}

/** A month's side of a Lot, read from its range of an order, when it is long-term. */
function longTermSide(
  rows: readonly EvaluatedRow[],
  order: Int32Array,
  from: number,
  to: number,
): PairSide | null {
  if (from === to) return null;
  const bucketIndex = rows[order[from]].bucketIndex;
  if (bucketIndex <= 0) return null;
  return { bucketIndex, qty: qtyIn(rows, order, from, to), amount: amountIn(rows, order, from, to) };
}

/**
 * The totals of `longTermFlows` of the months' Lot pairs, with the number of lines behind each and of the
 * Lots that partly changed warehouse, read from the rows grouped by Lot: no pair, merged row, warehouse
 * list or line contribution is made. On the dashboard bench's two months of 20,000 lines this takes
 * 5–7 ms median CPU where the pairing and its flow took 95–97 ms (alternated at load 6).
 */
export function monthFlows(curRows: readonly EvaluatedRow[], prevRows: readonly EvaluatedRow[]): FlowSummary {
  const groups = groupByLot(curRows, prevRows);
  const { curStart, prevStart, curOrder, prevOrder } = groupScratch;
  const lines: Record<FlowKind, number> = { prev: 0, newIn: 0, increase: 0, decrease: 0, gone: 0, cur: 0 };
  const flow: FlowSummary = { ...flowTallies(), lines, transfers: 0 };
  const line: LineSink = (kind) => lines[kind]++;
  for (let g = 0; g < groups.count; g++) {
    const curFrom = curStart[g];
    const curTo = curStart[g + 1];
    const prevFrom = prevStart[g];
    const prevTo = prevStart[g + 1];
    if (curFrom < curTo && prevFrom < prevTo && transferIn(curRows, prevRows, g) > 0) flow.transfers++;
    const p = longTermSide(prevRows, prevOrder, prevFrom, prevTo);
    const q = longTermSide(curRows, curOrder, curFrom, curTo);
    if (p || q)
      addLotFlow(
        flow,
        line,
        p,
        q,
        rowsIn(prevRows, prevOrder, prevFrom, prevTo),
        rowsIn(curRows, curOrder, curFrom, curTo),
      );
  }
  return flow;
}

/** Per stock line of a Lot: current minus comparison quantity, where it is not negligible. */
function pushLineDifferences(
  line: LineSink,
  kind: FlowKind,
  curRows: readonly EvaluatedRow[],
  prevRows: readonly EvaluatedRow[],
): void {
  // Most Lots have the same one line in both months.
  if (curRows.length === 1 && prevRows.length === 1 && curRows[0].rowKey === prevRows[0].rowKey) {
    const sum = curRows[0].qty + -prevRows[0].qty;
    if (Math.abs(sum) > QTY_TOLERANCE) line(kind, curRows[0].rowKey, sum);
    return;
  }
  // A Lot has few lines, so a list searched from the start beats a Map.
  const keys: string[] = [];
  const sums: number[] = [];
  for (let side = 0; side < 2; side++) {
    const rows = side === 0 ? curRows : prevRows;
    for (let i = 0; i < rows.length; i++) {
      const r = rows[i];
      const qty = side === 0 ? r.qty : -r.qty;
      const at = keys.indexOf(r.rowKey);
      if (at >= 0) sums[at] += qty;
      else {
        keys.push(r.rowKey);
        sums.push(qty);
      }
    }
  }
  for (let k = 0; k < keys.length; k++) if (Math.abs(sums[k]) > QTY_TOLERANCE) line(kind, keys[k], sums[k]);
}

/** Rows that will enter an older bucket one month after the base date. */
export function nextMonthMoves(
  rows: readonly EvaluatedRow[],
  buckets: readonly Bucket[],
  ageMethod: AgeMethod,
  baseDate: string,
): NextMove[] {
  const sorted = sortBuckets(buckets);
  const next = addMonths(baseDate, 1);
  const byDate = new Map<string, number>();
  const out: NextMove[] = [];
  for (const row of rows) {
    if (row.receivedDate == null || row.bucketIndex < 0) continue;
    let to = byDate.get(row.receivedDate);
    if (to === undefined) {
      to = bucketIndexOf(monthsBetween(row.receivedDate, next, ageMethod), sorted);
      byDate.set(row.receivedDate, to);
    }
    if (to > row.bucketIndex) out.push({ row, toBucket: to });
  }
  return out;
}

/** Lots that need action this month. */
export function lotActions(
  rows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[] | null | undefined,
  statusOf: StatusAt,
  statusAtCmp: StatusAt | null | undefined,
  buckets: readonly Bucket[],
  ageMethod: AgeMethod,
  baseDate: string,
): LotActions {
  const undecided = rows.filter((r) => r.bucketIndex > 0 && statusOf(r.lotKey) == null);
  const scrapPending: EvaluatedRow[] = [];
  const useDelayed: EvaluatedRow[] = [];
  if (cmpRows && statusAtCmp) {
    const ids = lotIdsOfRows(rows);
    const cmpIds = lotIdsOfRows(cmpRows);
    const curSums = curLotSums.of(ids, rows, lotIdLimit());
    const cmpSums = cmpLotSums.of(cmpIds, cmpRows, lotIdLimit());
    for (let i = 0; i < rows.length; i++) {
      const id = ids[i];
      if (!cmpSums.has(id)) continue;
      const r = rows[i];
      const planned = statusAtCmp(r.lotKey);
      const status = statusOf(r.lotKey);
      if (planned === "scrap" && status === "scrap") scrapPending.push(r);
      else if (planned === "use" && status === "use" && curSums.get(id) >= cmpSums.get(id) - QTY_TOLERANCE)
        useDelayed.push(r);
    }
  }
  return {
    undecided,
    scrapPending,
    useDelayed,
    nextMove: nextMonthMoves(rows, buckets, ageMethod, baseDate),
  };
}
