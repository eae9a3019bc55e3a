import { daysInMonth, formatDate, lotDateParts, parseDate, type DateParts } from "./dates";
import {
  KEY_SEP,
  beginEvaluation,
  fitRecordSlots,
  itemGroupsIn,
  lotIdOf,
  lotOfTexts,
  recordSlots,
  rememberLotIds,
  rowKeyIn,
  type LotEntry,
} from "./session";
import type {
  Bucket,
  EvaluatedRow,
  GroupLookup,
  ItemGroupPair,
  LotRecords,
  Settings,
  StockRow,
  StockSnapshot,
} from "./types";

export { KEY_SEP };

export const UNKNOWN_BUCKET_NAME = "입고일 확인필요";
export const UNKNOWN_BUCKET_COLOR = "#9ca3af";
export const UNKNOWN_BUCKET_RANGE = "Lot 번호로 입고일 계산 불가";
const FALLBACK_BUCKET_COLOR = "#999";

/** Bounded buckets by `maxMonths` (stable), then the first open-ended one; later open-ended ones drop out. */
export function sortBuckets(buckets: readonly Bucket[]): Bucket[] {
  const bounded = buckets.filter((b) => b.maxMonths != null);
  bounded.sort((a, b) => (a.maxMonths as number) - (b.maxMonths as number));
  const open = buckets.find((b) => b.maxMonths == null);
  return open ? [...bounded, { ...open, maxMonths: null }] : bounded;
}

export function bucketIndexOf(months: number | null | undefined, sorted: readonly Bucket[]): number {
  if (months == null) return -1;
  for (let i = 0; i < sorted.length; i++) {
    const max = sorted[i].maxMonths;
    if (max == null || max >= months) return i;
  }
  return sorted.length - 1;
}

export function isLongTerm(bucketIndex: number): boolean {
  return bucketIndex > 0;
}

export function bucketRangeText(sorted: readonly Bucket[], index: number): string {
  if (index === -1) return UNKNOWN_BUCKET_RANGE;
  const b = sorted[index];
  if (!b) return "";
  const prev = index > 0 ? sorted[index - 1].maxMonths : null;
  if (b.maxMonths == null) return index === 0 ? "전체" : `${prev}개월 초과`;
  return index === 0 ? `${b.maxMonths}개월 이하` : `${prev}개월 초과 ~ ${b.maxMonths}개월 이하`;
}

export function bucketName(sorted: readonly Bucket[], index: number): string {
  if (index === -1) return UNKNOWN_BUCKET_NAME;
  return sorted[index]?.name ?? "";
}

export function bucketColor(sorted: readonly Bucket[], index: number): string {
  if (index === -1) return UNKNOWN_BUCKET_COLOR;
  return sorted[index]?.color || FALLBACK_BUCKET_COLOR;
}

export function makeLotKey(itemName: string | null | undefined, lot: string | null | undefined): string {
  return (itemName ?? "").trim() + KEY_SEP + (lot ?? "").trim();
}

export function makeRowKey(row: Pick<StockRow, "itemName" | "lot" | "warehouse">): string {
  return (
    (row.itemName ?? "").trim() + KEY_SEP + (row.warehouse ?? "").trim() + KEY_SEP + (row.lot ?? "").trim()
  );
}

const NO_DATE = -1;

/** The packed receipt date in a Lot's text, or `NO_DATE`; read once per Lot for the program's run. */
function lotDateCode(entry: LotEntry): number {
  if (entry.dateCode === 0) {
    const parts = lotDateParts(entry.lotText);
    entry.dateCode = parts ? packDate(parts) : NO_DATE;
    entry.dateText = parts ? formatDate(parts.year, parts.month, parts.day) : null;
  }
  return entry.dateCode;
}

function packDate(p: DateParts): number {
  return p.year * 10000 + p.month * 100 + p.day;
}

/**
 * Ages and buckets every row of a month. A row finds its Lot number from its own item and Lot texts;
 * date, age and bucket are worked out once per Lot, and the key texts come from the
 * session's dictionary, so a row costs one new object.
 */
export function evaluateRows(
  snapshot: Pick<StockSnapshot, "rows" | "baseDate">,
  settings: Pick<Settings, "buckets" | "ageMethod">,
  lots: LotRecords | null | undefined,
  groupOf?: GroupLookup | null,
): EvaluatedRow[] {
  const run = beginEvaluation();
  const age = ageReader(snapshot.baseDate, settings);
  const recordIds = indexRecords(lots);
  try {
    return evaluateAll(snapshot.rows, age, groupOf ?? null, run);
  } finally {
    // A record left in its slot would give its receipt-date override to a later evaluation without that record.
    for (const rid of recordIds) recordSlots[rid] = undefined;
  }
}

function evaluateAll(
  rows: readonly StockRow[],
  age: AgeReader,
  groupOf: GroupLookup | null,
  run: number,
): EvaluatedRow[] {
  const out = new Array<EvaluatedRow>(rows.length);
  const ids = new Int32Array(rows.length);
  let lastName: string | undefined;
  let groups: ItemGroupPair | null = null;
  let lastLot: string | undefined;
  let entry: LotEntry | undefined;

  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    const name = row.itemName ?? "";
    const lot = row.lot ?? "";
    if (lot !== lastLot || name !== lastName || entry === undefined) {
      entry = lotOfTexts(name, lot);
      if (name !== lastName) {
        groups = groupOf ? itemGroupsIn(run, entry.item, row.itemName, groupOf) : null;
        lastName = name;
      }
      lastLot = lot;
      if (entry.stamp !== run) evaluateLot(entry, age, run);
    }
    const months = entry.months;
    ids[i] = entry.id;
    out[i] = evaluatedRow(
      row,
      entry.key,
      rowKeyIn(entry, row.warehouse ?? ""),
      entry.received,
      months < 0 ? null : months,
      entry.bucket,
      groups,
    );
  }
  rememberLotIds(out, ids);
  return out;
}

/** Puts each Lot record in its Lot number's slot; returns the numbers used, to clear them afterwards. */
function indexRecords(lots: LotRecords | null | undefined): number[] {
  const ids: number[] = [];
  if (!lots) return ids;
  for (const key in lots) {
    if (!Object.prototype.hasOwnProperty.call(lots, key)) continue;
    const id = lotIdOf(key);
    fitRecordSlots(id + 1);
    recordSlots[id] = lots[key];
    ids.push(id);
  }
  return ids;
}

interface AgeReader {
  sorted: Bucket[];
  base: DateParts | null;
  fullMonth: boolean;
  /** The base date is the last day of its month, which completes any month of age. */
  baseIsMonthEnd: boolean;
}

function ageReader(baseDate: string, settings: Pick<Settings, "buckets" | "ageMethod">): AgeReader {
  const base = parseDate(baseDate);
  return {
    sorted: sortBuckets(settings.buckets),
    base,
    fullMonth: settings.ageMethod === "fullMonth",
    baseIsMonthEnd: base !== null && base.day === daysInMonth(base.year, base.month),
  };
}

function evaluateLot(entry: LotEntry, age: AgeReader, run: number): void {
  const record = entry.id < recordSlots.length ? recordSlots[entry.id] : undefined;
  const override = record?.receivedOverride;
  const parts = typeof override === "string" ? parseDate(override) : null;
  let code: number;
  let received: string | null;
  if (parts) {
    code = packDate(parts);
    received = formatDate(parts.year, parts.month, parts.day);
  } else {
    code = lotDateCode(entry);
    received = entry.dateText;
  }
  const months = code > 0 && age.base !== null ? monthsFrom(code, age) : -1;
  entry.stamp = run;
  entry.months = months;
  entry.bucket = bucketIndexOf(months < 0 ? null : months, age.sorted);
  entry.received = received;
}

/** `monthsBetweenParts` on a packed receipt date. */
function monthsFrom(code: number, age: AgeReader): number {
  const base = age.base as DateParts;
  const year = Math.floor(code / 10000);
  const month = Math.floor(code / 100) % 100;
  const day = code % 100;
  let months = (base.year - year) * 12 + (base.month - month);
  if (age.fullMonth && base.day < day && !age.baseIsMonthEnd) months -= 1;
  return months > 0 ? months : 0;
}

/** The one place an evaluated row is made. */
function evaluatedRow(
  row: StockRow,
  lotKey: string,
  rowKey: string,
  receivedDate: string | null,
  months: number | null,
  bucketIndex: number,
  groups: ItemGroupPair | null,
): EvaluatedRow {
  const { itemName, lot, warehouse, qty, uid } = row;
  const ev: EvaluatedRow = {
    itemName,
    lot,
    warehouse,
    qty,
    uid,
    lotKey,
    rowKey,
    receivedDate,
    months,
    bucketIndex,
  };
  if (row.amount !== undefined) ev.amount = row.amount;
  if (row.src !== undefined) ev.src = row.src;
  if (groups !== null) {
    ev.g1 = groups.g1;
    ev.g2 = groups.g2;
  }
  if (row.itemCode !== undefined) ev.itemCode = row.itemCode;
  if (row.unit !== undefined) ev.unit = row.unit;
  return ev;
}
