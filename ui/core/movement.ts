import { KEY_SEP } from "./ageing";
import { previousMonth } from "./dates";
import type { StockRow } from "./types";

const SAME = 1e-6;

type LotLine = Pick<StockRow, "itemName" | "lot" | "qty">;

/** One stored month: its effective rows. */
export interface StoredMonth {
  month: string;
  rows: readonly LotLine[];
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

interface Running {
  key: string;
  qty: number;
  /** The Lot's total in the month being compared. */
  sum: number;
}

/** Running Lots by trimmed item name, then trimmed Lot: a line is matched without building its key text. */
type RunningLots = Map<string, Map<string, Running>>;

function runningLots(rows: readonly LotLine[]): RunningLots {
  const byItem: RunningLots = new Map();
  for (const r of rows) {
    const item = (r.itemName ?? "").trim();
    const lot = (r.lot ?? "").trim();
    let lots = byItem.get(item);
    if (lots === undefined) byItem.set(item, (lots = new Map()));
    const running = lots.get(lot);
    if (running === undefined) lots.set(lot, { key: item + KEY_SEP + lot, qty: r.qty, sum: 0 });
    else running.qty += r.qty;
  }
  return byItem;
}

/**
 * For every Lot of the current month, how many stored months in a row its total quantity stayed within
 * 1e-6 of the current total, counted back from the current month. Each stored month is a stock count, so a
 * month without movement is one whose count equals the count of the calendar month before it; a calendar
 * month that is not stored ends the run, since what happened in it is unknown. A Lot absent from a month
 * counts as 0 there. Months after the current one are ignored.
 *
 * The months are read newest first and only for the Lots still running, so the reading stops as soon as
 * every Lot has moved.
 */
export function monthsWithoutMovement(
  months: readonly StoredMonth[],
  curMonth: string,
): Map<string, StillRun> {
  const sorted = months.filter((m) => m.month <= curMonth).sort((a, b) => (a.month < b.month ? -1 : 1));
  const out = new Map<string, StillRun>();
  const last = sorted.length - 1;
  if (last < 0 || sorted[last].month !== curMonth) return out;
  const running = runningLots(sorted[last].rows);
  // Every Lot gets its entry now, in the current month's order; runs are filled in as they end.
  for (const lots of running.values())
    for (const lot of lots.values()) out.set(lot.key, { months: 0, end: "first", since: curMonth });
  const finish = (lot: Running, i: number, end: StillEnd) => {
    const run: StillRun = { months: last - i, end, since: sorted[i].month };
    if (end === "gap") run.missing = previousMonth(sorted[i].month);
    out.set(lot.key, run);
  };

  let i = last;
  for (; i > 0 && running.size > 0; i--) {
    if (previousMonth(sorted[i].month) !== sorted[i - 1].month) {
      for (const lots of running.values()) for (const lot of lots.values()) finish(lot, i, "gap");
      return out;
    }
    for (const r of sorted[i - 1].rows) {
      const lots = running.get((r.itemName ?? "").trim());
      if (lots === undefined) continue;
      const lot = lots.get((r.lot ?? "").trim());
      if (lot !== undefined) lot.sum += r.qty;
    }
    for (const [item, lots] of running) {
      for (const [lotText, lot] of lots) {
        if (Math.abs(lot.sum - lot.qty) > SAME) {
          finish(lot, i, "moved");
          lots.delete(lotText);
        }
        lot.sum = 0;
      }
      if (lots.size === 0) running.delete(item);
    }
  }
  for (const lots of running.values()) for (const lot of lots.values()) finish(lot, i, "first");
  return out;
}
