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
