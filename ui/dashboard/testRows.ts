import type { EvaluatedRow, LotRecords, StockRow } from "../core";
import { DEFAULT_SETTINGS, evaluateRows, sortBuckets } from "../core";

export const SORTED = sortBuckets(DEFAULT_SETTINGS.buckets);

export type Line = Partial<StockRow> & Pick<StockRow, "lot">;

/** Evaluated lines of one month with the default buckets; uids by position. */
export function month(lines: Line[], baseDate: string, lots: LotRecords = {}): EvaluatedRow[] {
  const rows: StockRow[] = lines.map((l, i) => ({
    itemName: "설탕",
    warehouse: "A",
    qty: 100,
    uid: `o${i}`,
    ...l,
  }));
  return evaluateRows({ rows, baseDate }, DEFAULT_SETTINGS, lots, () => ({ g1: "", g2: "" }));
}

/** An evaluated line of the table builders' tests: 100 kg, 14 months old, in the third bucket unless given. */
export function ev(fields: Partial<EvaluatedRow> & { lot: string }): EvaluatedRow {
  const itemName = fields.itemName ?? "원료 A";
  const warehouse = fields.warehouse ?? "1창고";
  return {
    itemName,
    warehouse,
    qty: 100,
    uid: `o_${fields.lot}_${warehouse}`,
    lotKey: `${itemName}␟${fields.lot}`,
    rowKey: `${itemName}␟${warehouse}␟${fields.lot}`,
    receivedDate: "2024-01-01",
    months: 14,
    bucketIndex: 2,
    ...fields,
  };
}
