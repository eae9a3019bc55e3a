import { bucketIndexOf, sortBuckets } from "./ageing";
import { lotIdLimit, lotIdsOfRows } from "./session";
import { addMonths, monthEndDate, monthsBetween, parseDate } from "./dates";
import type { AgeMethod, Bucket, EvaluatedRow, LotRecords, Tally } from "./types";

export const OUTLOOK_MONTHS = 6;

/** Plans that take a Lot out of the outlook once they fall due: use it up, or scrap it. */
const DUE_PLAN_IDS = new Set(["use", "scrap"]);

/** The one line that says what the outlook assumes. */
export function outlookAssumption(duePlans: boolean): string {
  return (
    "가정: 앞으로 입고·사용 없이 지금 재고가 그대로 나이를 먹음" +
    (duePlans ? " · 사용·폐기 계획에 기한이 있는 Lot은 기한 달부터 제외" : "")
  );
}

export interface OutlookInput {
  rows: readonly EvaluatedRow[];
  /** The current month (YYYY-MM); the outlook's months follow it. */
  curMonth: string;
  baseDate: string;
  buckets: readonly Bucket[];
  ageMethod: AgeMethod;
  /** Given, Lots planned for use or scrap with a due date leave the stock from their due month on. */
  duePlans: LotRecords | null;
}

export interface OutlookMonth {
  month: string;
  /** The date the stock is aged to in that month. */
  baseDate: string;
  /** Stock per sorted bucket index (−1 included). */
  stock: Map<number, Tally>;
  /** Stock that reached an older bucket during the month, by the bucket it entered. */
  entering: Map<number, Tally>;
  /** Stock taken out in this month because its plan fell due. */
  removed: Tally;
  /** Long-term share of the remaining quantity, in per cent. */
  ratio: number;
}

/** A stock count on a month's last day stays on the last day, so February's 28th is followed by 31 March. */
function outlookBaseDate(baseDate: string, k: number): string {
  const moved = addMonths(baseDate, k);
  if (parseDate(baseDate) === null || baseDate !== monthEndDate(baseDate.slice(0, 7))) return moved;
  return monthEndDate(moved.slice(0, 7));
}

function dueMonths(records: LotRecords): Map<string, string> {
  const out = new Map<string, string>();
  for (const key in records) {
    const r = records[key];
    if (r.status != null && DUE_PLAN_IDS.has(r.status) && parseDate(r.dueDate) !== null)
      out.set(key, (r.dueDate as string).trim().slice(0, 7));
  }
  return out;
}

/** Quantity, amount and Lot count per (month, bucket) cell, bucket −1 in each month's first cell. */
class Grid {
  readonly qty: Float64Array;
  readonly amount: Float64Array;
  readonly count: Int32Array;
  constructor(
    readonly width: number,
    cells: number,
  ) {
    this.qty = new Float64Array(cells);
    this.amount = new Float64Array(cells);
    this.count = new Int32Array(cells);
  }
  add(k: number, bucket: number, row: EvaluatedRow, firstOfLot: boolean): void {
    const at = k * this.width + bucket + 1;
    this.qty[at] += row.qty ?? 0;
    this.amount[at] += row.amount ?? 0;
    if (firstOfLot) this.count[at]++;
  }
  tally(at: number): Tally {
    return { qty: this.qty[at], count: this.count[at], amount: this.amount[at] };
  }
  /** Month k's non-empty cells by bucket index. */
  month(k: number): Map<number, Tally> {
    const out = new Map<number, Tally>();
    for (let b = 0; b < this.width; b++) {
      const at = k * this.width + b;
      if (this.count[at] > 0) out.set(b - 1, this.tally(at));
    }
    return out;
  }
}

/**
 * The next six months if nothing is received or consumed: every Lot keeps ageing from its receipt date,
 * and, with the due plans given, a Lot planned for use or scrap leaves from the month its plan is due
 * (a plan already overdue leaves in the first month). Stock of unknown age stays in bucket −1 and keeps
 * counting towards the total.
 */
export function stockOutlook(input: OutlookInput): OutlookMonth[] {
  const sorted = sortBuckets(input.buckets);
  const due = input.duePlans === null ? new Map<string, string>() : dueMonths(input.duePlans);
  const months: string[] = [];
  const dates: string[] = [];
  for (let k = 1; k <= OUTLOOK_MONTHS; k++) {
    months.push(addMonths(`${input.curMonth}-01`, k).slice(0, 7));
    dates.push(outlookBaseDate(input.baseDate, k));
  }
  const width = sorted.length + 1;
  const stock = new Grid(width, width * OUTLOOK_MONTHS);
  const entering = new Grid(width, width * OUTLOOK_MONTHS);
  const removed = new Grid(1, OUTLOOK_MONTHS);
  const totals = new Float64Array(OUTLOOK_MONTHS);
  const longTerm = new Float64Array(OUTLOOK_MONTHS);
  // Lines received on the same day age alike, so each receipt date is aged once per month.
  const bucketsOfDate = new Map<string, Int32Array>();
  const unknown = new Int32Array(OUTLOOK_MONTHS).fill(-1);
  // All lines of a Lot share its receipt date and plan, so they take the same path: counting a Lot once
  // on its first line counts distinct Lots in every cell.
  const lotIds = lotIdsOfRows(input.rows);
  const seen = new Uint8Array(lotIdLimit());

  for (let i = 0; i < input.rows.length; i++) {
    const row = input.rows[i];
    let path: Int32Array = unknown;
    if (row.receivedDate !== null) {
      const known = bucketsOfDate.get(row.receivedDate);
      if (known !== undefined) path = known;
      else {
        path = new Int32Array(OUTLOOK_MONTHS);
        for (let k = 0; k < OUTLOOK_MONTHS; k++)
          path[k] = bucketIndexOf(monthsBetween(row.receivedDate, dates[k], input.ageMethod), sorted);
        bucketsOfDate.set(row.receivedDate, path);
      }
    }
    const first = seen[lotIds[i]] === 0;
    seen[lotIds[i]] = 1;
    const leaves = due.size === 0 ? undefined : due.get(row.lotKey);
    const qty = row.qty ?? 0;
    let from = row.bucketIndex;
    for (let k = 0; k < OUTLOOK_MONTHS; k++) {
      if (leaves !== undefined && leaves <= months[k]) {
        removed.add(k, -1, row, first);
        break;
      }
      const to = path[k];
      stock.add(k, to, row, first);
      if (to > from && to > 0) entering.add(k, to, row, first);
      totals[k] += qty;
      if (to > 0) longTerm[k] += qty;
      from = to;
    }
  }
  return months.map((month, k) => ({
    month,
    baseDate: dates[k],
    stock: stock.month(k),
    entering: entering.month(k),
    removed: removed.tally(k),
    ratio: totals[k] === 0 ? 0 : (longTerm[k] / totals[k]) * 100,
  }));
}
