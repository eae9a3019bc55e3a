// Small factories that keep the core's tests short. Not part of the public API.
import { KEY_SEP, makeLotKey } from "./ageing";
import { assignUids } from "./overlay";
import type { EvaluatedRow, LotRecord, RawStockRow, StatusAt, StockRow, StockSnapshot } from "./types";

let seq = 0;

export function stock(over: Partial<StockRow> = {}): StockRow {
  return { itemName: "원료A", lot: "240101-01", warehouse: "1창고", qty: 100, uid: `o${seq++}`, ...over };
}

/** An evaluated row; keys follow the item name, warehouse and Lot unless given. */
export function row(over: Partial<EvaluatedRow> = {}): EvaluatedRow {
  const base = stock(over);
  const item = base.itemName.trim();
  const lot = base.lot.trim();
  return {
    lotKey: item + KEY_SEP + lot,
    rowKey: item + KEY_SEP + base.warehouse.trim() + KEY_SEP + lot,
    receivedDate: null,
    months: null,
    bucketIndex: 0,
    ...base,
    ...over,
  };
}

/** Plan statuses by Lot text, read by Lot key as the store's `statusOf` is; other Lots have none. */
export function plansByLot(plans: Record<string, string | null>): StatusAt {
  return (lotKey) => plans[lotKey.slice(lotKey.indexOf(KEY_SEP) + 1)] ?? null;
}

/** A Lot record without plan, reason or date unless given. */
export function lotRecord(itemName: string, lot: string, over: Partial<LotRecord> = {}): LotRecord {
  return { key: makeLotKey(itemName, lot), itemName, lot, status: null, updatedAt: "", ...over };
}

/**
 * A stored month of these lines as an upload leaves it: lines without a uid are numbered o0, o1, … by
 * position, the base date is the 28th, and the totals follow the lines unless the fields say otherwise.
 */
export function monthSnapshot(
  month: string,
  rows: readonly RawStockRow[] = [],
  fields: Partial<StockSnapshot> = {},
): StockSnapshot {
  const numbered = assignUids(rows);
  return {
    month,
    baseDate: `${month}-28`,
    fileName: `재고_${month}.xlsx`,
    importedAt: `${month}-28T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: numbered.length,
    totalQty: numbered.reduce((sum, r) => sum + r.qty, 0),
    rows: numbered,
    importReport: null,
    edits: null,
    ...fields,
  };
}

/** Deterministic pseudo-random numbers in [0, 1). */
export function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/**
 * Two consecutive months of stock lines: Lots that vanish, shrink, grow, change warehouse or appear,
 * a few undated Lots and some lines split over warehouses.
 */
export function randomMonths(seed: number, lots: number): { prev: StockRow[]; cur: StockRow[] } {
  const rnd = seeded(seed);
  const pick = <T>(list: readonly T[]) => list[Math.floor(rnd() * list.length)];
  const warehouses = ["1창고", "2창고", "외부창고"];
  const qty = () => Math.round(rnd() * 100_000) / 1000;
  const prev: StockRow[] = [];
  const cur: StockRow[] = [];
  const lotText = () => {
    if (rnd() < 0.05) return pick(["IMP-A23", "LOT없음", "X-" + Math.floor(rnd() * 50)]);
    const y = 20 + Math.floor(rnd() * 6);
    const m = 1 + Math.floor(rnd() * 12);
    const d = 1 + Math.floor(rnd() * 28);
    return `${y}${String(m).padStart(2, "0")}${String(d).padStart(2, "0")}-${Math.floor(rnd() * 9)}`;
  };
  for (let i = 0; i < lots; i++) {
    const itemName = pick(["원료A", "원료B", "수지C", "첨가제D", " 원료A", ""]);
    const lot = lotText();
    const fate = rnd();
    const whs = rnd() < 0.3 ? [pick(warehouses), pick(warehouses)] : [pick(warehouses)];
    for (const warehouse of whs) {
      const q = qty();
      const line = { itemName, lot, warehouse, uid: "" };
      const amount = rnd() < 0.5 ? { amount: Math.round(q * 1000) } : {};
      if (fate < 0.15) cur.push({ ...line, qty: q, ...amount });
      else if (fate < 0.3) prev.push({ ...line, qty: q, ...amount });
      else {
        prev.push({ ...line, qty: q, ...amount });
        const r = rnd();
        if (r < 0.4) cur.push({ ...line, qty: q, ...amount });
        else if (r < 0.6) cur.push({ ...line, qty: q + qty(), ...amount });
        else if (r < 0.8) cur.push({ ...line, qty: Math.max(0, q - qty()) });
        else cur.push({ ...line, warehouse: pick(warehouses), qty: q });
      }
    }
  }
  // Imports merge lines of the same item, warehouse and Lot, so a month never repeats a row key.
  const number = (rows: StockRow[]) => {
    const byKey = new Map<string, StockRow>();
    for (const r of rows) {
      const key = [r.itemName.trim(), r.warehouse, r.lot].join(KEY_SEP);
      const seen = byKey.get(key);
      if (seen) seen.qty += r.qty;
      else byKey.set(key, { ...r });
    }
    return [...byKey.values()].map((r, i) => ({ ...r, uid: `o${i}` }));
  };
  return { prev: number(prev), cur: number(cur) };
}
