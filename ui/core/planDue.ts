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
  // Few Lots carry a due date, so they are found among the records rather than by looking up every row.
  const late = new Set<string>();
  for (const key in records) if (isPastDue(records[key].dueDate, baseDate)) late.add(key);
  if (late.size === 0) return [];
  const sums = new Map<string, number>();
  for (const r of rows) {
    if (late.has(r.lotKey)) sums.set(r.lotKey, (sums.get(r.lotKey) ?? 0) + r.qty);
  }
  if (sums.size === 0) return [];
  return rows.filter((r) => (sums.get(r.lotKey) ?? 0) > IN_STOCK);
}
