import { monthLabel, parseDate, type SnapshotMeta } from "../core";
import { defaultBaseDate } from "../import";

const MONTH_FORM = /^\d{4}-\d{2}$/;

/** "변경" of the move dialog: a month of the right form, a valid date, and something that would change. */
export function canMove(stored: Pick<SnapshotMeta, "month" | "baseDate">, to: string, date: string): boolean {
  if (!MONTH_FORM.test(to) || parseDate(date) === null) return false;
  return to !== stored.month || date !== stored.baseDate;
}

/** The base date a newly chosen target month starts with: today in the current month, else its last day. */
export function movedBaseDate(to: string): string {
  return defaultBaseDate(to, "");
}

/** True when moving onto `to` replaces another stored month. */
export function replacesMonth(from: string, to: string, stored: (month: string) => boolean): boolean {
  return to !== from && stored(to);
}

export const deleteQuestion = (month: string) =>
  `${monthLabel(month)} 재고 데이터를 삭제할까요?\n(처리 계획/메모 이력은 삭제되지 않습니다)`;

export const replaceMonthQuestion = (month: string) =>
  `${monthLabel(month)}에 이미 데이터가 있습니다. 교체할까요?`;

export const SAMPLE_QUESTION =
  "샘플 데이터(최근 2개월)를 추가합니다. 같은 월의 데이터가 있으면 교체됩니다. 계속할까요?";

/** What a failed sample load's toast names. */
export const SAMPLE_ACTION = "샘플 데이터 불러오기";

/** A stored ISO timestamp as a Korean local date and time. */
export function storedAtText(iso: string): string {
  const time = new Date(iso);
  return Number.isNaN(time.getTime()) ? iso : time.toLocaleString("ko-KR");
}
