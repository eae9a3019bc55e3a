// Small factories that keep the core's tests short. Not part of the public API.
import { KEY_SEP } from "./ageing";
import type { EvaluatedRow, StockRow } from "./types";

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
    status: null,
    ...base,
    ...over,
  };
}
