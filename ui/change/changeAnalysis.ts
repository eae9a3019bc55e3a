import {
  FLOW_SHEET_KINDS,
  KEY_SEP,
  NONE_ID,
  longTermFlows,
  pairByLot,
  type EvaluatedRow,
  type FlowKind,
  type LongTermFlow,
  type LotPair,
  type LotRow,
  type StatusAt,
  type Tally,
} from "../core";

/** The flow kinds that have a sheet of their own, in sheet order. */
export type SheetKind = "newIn" | "increase" | "decrease" | "gone";
export const SHEET_KINDS = FLOW_SHEET_KINDS as readonly SheetKind[];

/** The same tolerance the long-term flow uses for "no change". */
const FLOW_TOLERANCE = 1e-6;

export interface ChangeFilters {
  q: string;
  groups: string[];
  statuses: string[];
}

export const EMPTY_CHANGE_FILTERS: ChangeFilters = { q: "", groups: [], statuses: [] };

export function changeFilterInForce(f: ChangeFilters): boolean {
  return f.q.trim() !== "" || f.groups.length > 0 || f.statuses.length > 0;
}

function rowTest(f: ChangeFilters, statusOf: StatusAt): (row: EvaluatedRow) => boolean {
  const q = f.q.trim().toLowerCase();
  const statuses = f.statuses.length > 0 ? new Set(f.statuses) : null;
  const groups = f.groups.length > 0 ? new Set(f.groups) : null;
  return (r) => {
    if (statuses !== null && !statuses.has(statusOf(r.lotKey) ?? NONE_ID)) return false;
    if (groups !== null && !groups.has(r.g1 ?? "")) return false;
    if (q === "") return true;
    return (
      r.itemName.toLowerCase().includes(q) ||
      (r.itemCode ?? "").toLowerCase().includes(q) ||
      r.lot.toLowerCase().includes(q)
    );
  };
}

/** The page filter, applied to both months before pairing. */
export function filterChangeRows(
  rows: readonly EvaluatedRow[],
  f: ChangeFilters,
  statusOf: StatusAt,
): readonly EvaluatedRow[] {
  return changeFilterInForce(f) ? rows.filter(rowTest(f, statusOf)) : rows;
}

/**
 * The Lot pairs of the filtered months. Plan status, group, name and Lot are the same on every line of a
 * Lot, so the filter nearly always keeps or drops whole Lots, and the pairs of the whole months can be
 * reused instead of pairing again on every keystroke. Only when it splits a Lot (lines with different item
 * codes) are the filtered lines paired afresh.
 */
export function filterChangePairs(
  allPairs: LotPair[],
  curRows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[],
  f: ChangeFilters,
  statusOf: StatusAt,
): LotPair[] {
  if (!changeFilterInForce(f)) return allPairs;
  const passes = rowTest(f, statusOf);
  const out: LotPair[] = [];
  for (const pair of allPairs) {
    let kept = 0;
    for (const r of pair.curRows) if (passes(r)) kept++;
    for (const r of pair.prevRows) if (passes(r)) kept++;
    if (kept === pair.curRows.length + pair.prevRows.length) out.push(pair);
    else if (kept > 0) return pairByLot(curRows.filter(passes), cmpRows.filter(passes));
  }
  return out;
}

/** The Lot's row that names it: the current one, or the previous one when the Lot is gone. */
export function representative(pair: LotPair): LotRow {
  return (pair.cur ?? pair.prev) as LotRow;
}

/** Item key: code and name while codes are shown, else the name. */
export function itemKeyOf(row: Pick<LotRow, "itemName" | "itemCode">, showCodes: boolean): string {
  return showCodes ? `${row.itemCode ?? ""}${KEY_SEP}${row.itemName}` : row.itemName;
}

/** The long-term flow of one item or group, with the Lots behind it. */
export type FlowFigures = Record<FlowKind, Tally> & {
  /** Lots with an entry of each kind. */
  entries: Record<FlowKind, number>;
  pairs: LotPair[];
};

export interface ItemFlow {
  key: string;
  itemName: string;
  itemCode: string;
  flow: FlowFigures;
}

export interface GroupFlow {
  key: string;
  flow: FlowFigures;
}

/** One Lot under an item of a kind sheet; v is its contribution in kilograms. */
export interface KindLot {
  pair: LotPair;
  v: number;
}

export interface KindItem {
  key: string;
  itemName: string;
  itemCode: string;
  lots: KindLot[];
  /** The sum of the Lots' contributions. */
  sum: number;
}

export interface ChangeAnalysis {
  pairs: LotPair[];
  total: LongTermFlow;
  /** Items with long-term stock in either month, in order of first occurrence. */
  items: ItemFlow[];
  kinds: Record<SheetKind, KindItem[]>;
  /** Lots that changed warehouse, largest transfer first. */
  transfers: LotPair[];
  /** Item groups with long-term stock in either month, in order of first occurrence. */
  groups: GroupFlow[];
}

/**
 * The one kind a Lot falls into and its contribution, read straight off the pair: building a whole flow
 * record per Lot only to read one entry back would dominate the analysis of a large month.
 */
export function lotKind(pair: LotPair): { kind: SheetKind; v: number } | null {
  const p = pair.prev !== null && pair.prev.bucketIndex > 0 ? pair.prev : null;
  const c = pair.cur !== null && pair.cur.bucketIndex > 0 ? pair.cur : null;
  if (c !== null && p === null) return { kind: "newIn", v: c.qty };
  if (p !== null && c === null) return { kind: "gone", v: -p.qty };
  if (p === null || c === null) return null;
  const d = c.qty - p.qty;
  if (Math.abs(d) <= FLOW_TOLERANCE) return null;
  return { kind: d > 0 ? "increase" : "decrease", v: d };
}

function newFigures(): FlowFigures {
  const zero = () => ({ qty: 0, count: 0, amount: 0 });
  return {
    prev: zero(),
    newIn: zero(),
    increase: zero(),
    decrease: zero(),
    gone: zero(),
    cur: zero(),
    entries: { prev: 0, newIn: 0, increase: 0, decrease: 0, gone: 0, cur: 0 },
    pairs: [],
  };
}

function add(f: FlowFigures, kind: FlowKind, qty: number, count: number, amount: number): void {
  const t = f[kind];
  t.qty += qty;
  t.count += count;
  t.amount += amount;
  f.entries[kind]++;
}

/**
 * Adds one Lot the way the long-term flow counts it (increases and decreases add no Lot, and their amount
 * keeps its sign), without the per-line contribution lists that only a drill-down needs.
 */
function addPair(f: FlowFigures, pair: LotPair): void {
  f.pairs.push(pair);
  const p = pair.prev !== null && pair.prev.bucketIndex > 0 ? pair.prev : null;
  const c = pair.cur !== null && pair.cur.bucketIndex > 0 ? pair.cur : null;
  if (p !== null) add(f, "prev", p.qty, 1, p.amount ?? 0);
  if (c !== null) add(f, "cur", c.qty, 1, c.amount ?? 0);
  if (c !== null && p === null) add(f, "newIn", c.qty, 1, c.amount ?? 0);
  else if (p !== null && c === null) add(f, "gone", p.qty, 1, p.amount ?? 0);
  else if (p !== null && c !== null) {
    const d = c.qty - p.qty;
    if (Math.abs(d) <= FLOW_TOLERANCE) return;
    const amount = (c.amount ?? 0) - (p.amount ?? 0);
    if (d > 0) add(f, "increase", d, 0, amount);
    else add(f, "decrease", -d, 0, -amount);
  }
}

function hasLongTerm(f: FlowFigures): boolean {
  return f.entries.prev > 0 || f.entries.cur > 0;
}

function groupPairs(pairs: readonly LotPair[], keyOf: (pair: LotPair) => string): Map<string, LotPair[]> {
  const out = new Map<string, LotPair[]>();
  for (const pair of pairs) {
    const key = keyOf(pair);
    const list = out.get(key);
    if (list === undefined) out.set(key, [pair]);
    else list.push(pair);
  }
  return out;
}

/** Largest size first, keeping the given order among equal sizes (−5 before +4). */
export function rankBySize<T extends { v: number }>(list: T[]): T[] {
  return list.sort((a, b) => Math.abs(b.v) - Math.abs(a.v));
}

/** Why long-term stock changed, over the filtered rows of both months. */
export function analyseChange(
  curRows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[],
  showCodes: boolean,
): ChangeAnalysis {
  return analysePairs(pairByLot(curRows, cmpRows), showCodes);
}

export function analysePairs(pairs: LotPair[], showCodes: boolean): ChangeAnalysis {
  const total = longTermFlows(pairs);

  const items: ItemFlow[] = [];
  const kinds: Record<SheetKind, KindItem[]> = { newIn: [], increase: [], decrease: [], gone: [] };
  for (const [key, list] of groupPairs(pairs, (p) => itemKeyOf(representative(p), showCodes))) {
    const flow = newFigures();
    for (const pair of list) addPair(flow, pair);
    if (!hasLongTerm(flow)) continue;
    const rep = representative(list[0]);
    const itemCode = showCodes ? (rep.itemCode ?? "") : "";
    items.push({ key, itemName: rep.itemName, itemCode, flow });
    const perKind: Partial<Record<SheetKind, KindItem>> = {};
    for (const pair of list) {
      const entry = lotKind(pair);
      if (entry === null) continue;
      let item = perKind[entry.kind];
      if (item === undefined) {
        item = perKind[entry.kind] = { key, itemName: rep.itemName, itemCode, lots: [], sum: 0 };
        kinds[entry.kind].push(item);
      }
      item.lots.push({ pair, v: entry.v });
      item.sum += entry.v;
    }
  }
  for (const kind of SHEET_KINDS) {
    for (const item of kinds[kind]) rankBySize(item.lots);
    kinds[kind].sort((a, b) => Math.abs(b.sum) - Math.abs(a.sum));
  }

  const transfers = pairs.filter((p) => p.transferQty > 0).sort((a, b) => b.transferQty - a.transferQty);

  const groups: GroupFlow[] = [];
  for (const [key, list] of groupPairs(pairs, (p) => representative(p).g1 ?? "")) {
    const flow = newFigures();
    for (const pair of list) addPair(flow, pair);
    if (hasLongTerm(flow)) groups.push({ key, flow });
  }
  return { pairs, total, items, kinds, transfers, groups };
}

/** Lots listed in a kind sheet. */
export function kindLotCount(items: readonly KindItem[]): number {
  let n = 0;
  for (const item of items) n += item.lots.length;
  return n;
}

export function kindSum(items: readonly KindItem[]): number {
  let s = 0;
  for (const item of items) s += item.sum;
  return s;
}

/** The stock lines behind a previous or current long-term figure, quantities summed per line. */
export function baseContributions(flow: FlowFigures, kind: "prev" | "cur"): Record<string, number> {
  const values: Record<string, number> = {};
  for (const pair of flow.pairs) {
    const side = pair[kind];
    if (side === null || side.bucketIndex <= 0) continue;
    for (const r of kind === "prev" ? pair.prevRows : pair.curRows)
      values[r.rowKey] = (values[r.rowKey] ?? 0) + r.qty;
  }
  return values;
}
