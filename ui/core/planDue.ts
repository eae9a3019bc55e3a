import { parseDate } from "./dates";
import type { EvaluatedRow, LotRecords } from "./types";

const IN_STOCK = 1e-6;

/** A due date strictly before the base date: a plan due on the base date itself is not late yet. */
export function isPastDue(dueDate: string | null | undefined, baseDate: string): boolean {
  if (parseDate(dueDate) === null) return false;
  return (dueDate as string).trim() < baseDate;
}

/**
 * The current rows of every Lot whose plan is past its due date while the Lot still holds stock (its
 * quantity summed over warehouses above the tolerance), in row order.
 */
export function overduePlans(
  rows: readonly EvaluatedRow[],
  records: LotRecords,
  baseDate: string,
): EvaluatedRow[] {
  const sums = new Map<string, number>();
  for (const r of rows) {
    if (!isPastDue(records[r.lotKey]?.dueDate, baseDate)) continue;
    sums.set(r.lotKey, (sums.get(r.lotKey) ?? 0) + r.qty);
  }
  if (sums.size === 0) return [];
  return rows.filter((r) => (sums.get(r.lotKey) ?? 0) > IN_STOCK);
}
