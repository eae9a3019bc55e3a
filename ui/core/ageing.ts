import { formatDate, lotDateParts, monthsBetweenParts, parseDate, type DateParts } from "./dates";
import type {
  Bucket,
  EvaluatedRow,
  GroupLookup,
  ItemGroupPair,
  LotRecord,
  LotRecords,
  Settings,
  StockRow,
  StockSnapshot,
} from "./types";

export const KEY_SEP = "\u241F";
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

/** What every row of one Lot shares within an evaluation. */
interface LotInfo {
  lotKey: string;
  /** The key separator and the trimmed Lot, the end of the row key. */
  lotSuffix: string;
  receivedDate: string | null;
  months: number | null;
  bucketIndex: number;
  status: string | null;
}

/** What every row of one item name shares within an evaluation, with its Lots by trimmed Lot text. */
interface ItemInfo {
  trimmed: string;
  /** The trimmed name and the key separator, the start of every key of the item. */
  prefix: string;
  groups: ItemGroupPair | null;
  lots: Map<string, LotInfo>;
}

/**
 * Ages and buckets every row of a month. Everything that depends only on the item or the Lot is worked
 * out once, looked up without building a key first, and the rows of a Lot share one `lotKey` string
 * (so its hash is computed once), which keeps later Set and Map work on the rows cheap.
 */
export function evaluateRows(
  snapshot: Pick<StockSnapshot, "rows" | "baseDate">,
  settings: Pick<Settings, "buckets" | "ageMethod">,
  lots: LotRecords | null | undefined,
  groupOf?: GroupLookup | null,
): EvaluatedRow[] {
  const sorted = sortBuckets(settings.buckets);
  const method = settings.ageMethod;
  const base: DateParts | null = parseDate(snapshot.baseDate);
  const records = recordMap(lots);
  const items = new Map<string, ItemInfo>();
  const byDate = new Map<number, DateInfo>();
  const rows = snapshot.rows;
  const out: EvaluatedRow[] = [];
  let lastName: string | undefined;
  let item: ItemInfo | undefined;

  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    const name = row.itemName ?? "";
    if (name !== lastName || item === undefined) {
      item = items.get(name);
      if (item === undefined) {
        const trimmed = name.trim();
        item = {
          trimmed,
          prefix: trimmed + KEY_SEP,
          groups: groupOf ? groupOf(row.itemName) : null,
          lots: new Map(),
        };
        items.set(name, item);
      }
      lastName = name;
    }
    const lot = (row.lot ?? "").trim();
    let info = item.lots.get(lot);
    if (info === undefined) {
      info = lotInfoOf(item.prefix + lot, lot, records, byDate, base, method, sorted);
      item.lots.set(lot, info);
    }
    const rowKey = item.prefix + (row.warehouse ?? "").trim() + info.lotSuffix;
    // Every row of a call is built by one literal with the same fields in the same order, so they all
    // share one hidden class; fields the input lacks are present as undefined (JSON drops them alike).
    const groups = item.groups;
    out.push(
      groups === null
        ? {
            itemName: row.itemName,
            lot: row.lot,
            warehouse: row.warehouse,
            qty: row.qty,
            itemCode: row.itemCode,
            unit: row.unit,
            amount: row.amount,
            src: row.src,
            uid: row.uid,
            lotKey: info.lotKey,
            rowKey,
            receivedDate: info.receivedDate,
            months: info.months,
            bucketIndex: info.bucketIndex,
            status: info.status,
          }
        : {
            itemName: row.itemName,
            lot: row.lot,
            warehouse: row.warehouse,
            qty: row.qty,
            itemCode: row.itemCode,
            unit: row.unit,
            amount: row.amount,
            src: row.src,
            uid: row.uid,
            lotKey: info.lotKey,
            rowKey,
            receivedDate: info.receivedDate,
            months: info.months,
            bucketIndex: info.bucketIndex,
            status: info.status,
            g1: groups.g1,
            g2: groups.g2,
          },
    );
  }
  return out;
}

/**
 * The Lot records as a Map. Looking a fresh key up in a plain object makes the engine search its table
 * of property names; a Map lookup hashes the key once, and the hash stays with the shared `lotKey`.
 */
function recordMap(lots: LotRecords | null | undefined): Map<string, LotRecord> | null {
  if (!lots) return null;
  let map: Map<string, LotRecord> | null = null;
  for (const key in lots) {
    if (!Object.prototype.hasOwnProperty.call(lots, key)) continue;
    if (map === null) map = new Map();
    map.set(key, lots[key]);
  }
  return map;
}

/** Age and bucket of one receipt date, shared by every Lot received that day. */
interface DateInfo {
  receivedDate: string | null;
  months: number | null;
  bucketIndex: number;
}

/** The first six characters of a Lot as the number YYMMDD, or −1 when they are not six digits. */
function lotDateCode(lot: string): number {
  if (lot.length < 6) return -1;
  let code = 0;
  for (let i = 0; i < 6; i++) {
    const c = lot.charCodeAt(i) - 48;
    if (c < 0 || c > 9) return -1;
    code = code * 10 + c;
  }
  return code;
}

function dateInfoOf(
  parts: DateParts | null,
  base: DateParts | null,
  method: Settings["ageMethod"],
  sorted: readonly Bucket[],
): DateInfo {
  const receivedDate = parts ? formatDate(parts.year, parts.month, parts.day) : null;
  const months = parts && base ? monthsBetweenParts(parts, base, method) : null;
  return { receivedDate, months, bucketIndex: bucketIndexOf(months, sorted) };
}

function lotInfoOf(
  lotKey: string,
  lot: string,
  records: Map<string, LotRecord> | null,
  byDate: Map<number, DateInfo>,
  base: DateParts | null,
  method: Settings["ageMethod"],
  sorted: readonly Bucket[],
): LotInfo {
  const record = records === null ? undefined : records.get(lotKey);
  const override = record?.receivedOverride;
  const overridden = typeof override === "string" ? parseDate(override) : null;
  let date: DateInfo;
  if (overridden) date = dateInfoOf(overridden, base, method, sorted);
  else {
    // Most Lots of a month share a few hundred receipt days: age each day once.
    const code = lotDateCode(lot);
    const cached = code < 0 ? undefined : byDate.get(code);
    if (cached !== undefined) date = cached;
    else {
      date = dateInfoOf(lotDateParts(lot), base, method, sorted);
      if (code >= 0) byDate.set(code, date);
    }
  }
  return {
    lotKey,
    lotSuffix: KEY_SEP + lot,
    receivedDate: date.receivedDate,
    months: date.months,
    bucketIndex: date.bucketIndex,
    status: record?.status ?? null,
  };
}
