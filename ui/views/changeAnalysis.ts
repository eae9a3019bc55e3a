import {
  FLOW_SHEET_KINDS,
  KEY_SEP,
  longTermFlows,
  pairByLot,
  type EvaluatedRow,
  type FlowKind,
  type LongTermFlow,
  type LotPair,
  type LotRow,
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

/** The page filter, applied to both months before pairing. */
export function filterChangeRows(rows: readonly EvaluatedRow[], f: ChangeFilters): readonly EvaluatedRow[] {
  if (!changeFilterInForce(f)) return rows;
  const q = f.q.trim().toLowerCase();
  const statuses = f.statuses.length > 0 ? new Set(f.statuses) : null;
  const groups = f.groups.length > 0 ? new Set(f.groups) : null;
  return rows.filter((r) => {
    if (statuses !== null && !statuses.has(r.status ?? "__none__")) return false;
    if (groups !== null && !groups.has(r.g1 ?? "")) return false;
    if (q === "") return true;
    return (
      r.itemName.toLowerCase().includes(q) ||
      (r.itemCode ?? "").toLowerCase().includes(q) ||
      r.lot.toLowerCase().includes(q)
    );
  });
}

/** The Lot's row that names it: the current one, or the previous one when the Lot is gone. */
export function representative(pair: LotPair): LotRow {
  return (pair.cur ?? pair.prev) as LotRow;
}

/** Item key: code and name while codes are shown, else the name. */
export function itemKeyOf(row: Pick<LotRow, "itemName" | "itemCode">, showCodes: boolean): string {
  return showCodes ? `${row.itemCode ?? ""}${KEY_SEP}${row.itemName}` : row.itemName;
}

export interface ItemFlow {
  key: string;
  itemName: string;
  itemCode: string;
  flow: LongTermFlow;
}

export interface GroupFlow {
  key: string;
  flow: LongTermFlow;
}

/** One Lot under an item of a kind sheet; v is its contribution in the display unit. */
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

function hasLongTerm(flow: LongTermFlow): boolean {
  return flow.prev.count > 0 || flow.cur.count > 0;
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
  const pairs = pairByLot(curRows, cmpRows);
  const total = longTermFlows(pairs);

  const items: ItemFlow[] = [];
  const kinds: Record<SheetKind, KindItem[]> = { newIn: [], increase: [], decrease: [], gone: [] };
  for (const [key, list] of groupPairs(pairs, (p) => itemKeyOf(representative(p), showCodes))) {
    const flow = longTermFlows(list);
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
    const flow = longTermFlows(list);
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
export function baseContributions(flow: LongTermFlow, kind: Extract<FlowKind, "prev" | "cur">) {
  const values: Record<string, number> = {};
  for (const c of flow.contributions[kind]) values[c.rowKey] = (values[c.rowKey] ?? 0) + c.qty;
  return values;
}
