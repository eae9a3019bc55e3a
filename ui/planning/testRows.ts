import { makeLotKey, type EvaluatedRow } from "../core";

let seq = 0;

/** A long-term evaluated row of item "설탕" in warehouse "A" unless told otherwise. */
export function lotRow(lot: string, over: Partial<EvaluatedRow> = {}): EvaluatedRow {
  const itemName = over.itemName ?? "설탕";
  const warehouse = over.warehouse ?? "A";
  return {
    itemName,
    lot,
    warehouse,
    qty: 100,
    uid: `u${seq++}`,
    lotKey: makeLotKey(itemName, lot),
    rowKey: `${itemName}␟${warehouse}␟${lot}`,
    receivedDate: null,
    months: 14,
    bucketIndex: 2,
    ...over,
  };
}
