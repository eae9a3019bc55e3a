import { makeLotKey } from "./ageing";
import { previousMonth } from "./dates";
import type { StockRow } from "./types";

const SAME = 1e-6;

/** One stored month's total quantity per Lot (`lotKey`), warehouses summed. */
export interface MonthLotTotals {
  month: string;
  totals: ReadonlyMap<string, number>;
}

/** Why counting back stopped: the quantity changed, a calendar month is not stored, or no earlier month exists. */
export type StillEnd = "moved" | "gap" | "first";

export interface StillRun {
  /** Consecutive months, counted back from the current one, in which the Lot's total did not change. */
  months: number;
  end: StillEnd;
  /** The oldest month whose total still equals the current one (the current month when `months` is 0). */
  since: string;
  /** With `end` "gap": the month missing from the stored months. */
  missing?: string;
}

/** Sums a month's rows per Lot. */
export function lotTotals(rows: readonly Pick<StockRow, "itemName" | "lot" | "qty">[]): Map<string, number> {
  const totals = new Map<string, number>();
  for (const r of rows) {
    const key = makeLotKey(r.itemName, r.lot);
    totals.set(key, (totals.get(key) ?? 0) + r.qty);
  }
  return totals;
}

/**
 * For every Lot of the current month, how many stored months in a row its total quantity stayed within
 * 1e-6 of the current total, counted back from the current month. Each stored month is a stock count, so a
 * month without movement is one whose count equals the count of the calendar month before it; a calendar
 * month that is not stored ends the run, since what happened in it is unknown. A Lot absent from a month
 * counts as 0 there. Months after the current one are ignored.
 */
export function monthsWithoutMovement(
  months: readonly MonthLotTotals[],
  curMonth: string,
): Map<string, StillRun> {
  const sorted = months.filter((m) => m.month <= curMonth).sort((a, b) => (a.month < b.month ? -1 : 1));
  const out = new Map<string, StillRun>();
  const last = sorted.length - 1;
  if (last < 0 || sorted[last].month !== curMonth) return out;
  const cur = sorted[last].totals;
  // Whether each stored month directly follows the one before it; the same for every Lot.
  const adjacent = sorted.map((m, i) => i > 0 && previousMonth(m.month) === sorted[i - 1].month);
  for (const [lotKey, qty] of cur) {
    let i = last;
    let end: StillEnd = "first";
    while (i > 0) {
      if (!adjacent[i]) {
        end = "gap";
        break;
      }
      const before = sorted[i - 1].totals.get(lotKey) ?? 0;
      if (Math.abs(before - qty) > SAME) {
        end = "moved";
        break;
      }
      i--;
    }
    const run: StillRun = { months: last - i, end, since: sorted[i].month };
    if (end === "gap") run.missing = previousMonth(sorted[i].month);
    out.set(lotKey, run);
  }
  return out;
}
