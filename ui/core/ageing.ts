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
  const rows = snapshot.rows;
  const out = new Array<EvaluatedRow>(rows.length);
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
      info = lotInfoOf(item.prefix + lot, lot, records, base, method, sorted);
      item.lots.set(lot, info);
    }
    const ev: EvaluatedRow = {
      itemName: row.itemName,
      lot: row.lot,
      warehouse: row.warehouse,
      qty: row.qty,
      uid: row.uid,
      lotKey: info.lotKey,
      rowKey: item.prefix + (row.warehouse ?? "").trim() + info.lotSuffix,
      receivedDate: info.receivedDate,
      months: info.months,
      bucketIndex: info.bucketIndex,
      status: info.status,
    };
    if (row.itemCode !== undefined) ev.itemCode = row.itemCode;
    if (row.unit !== undefined) ev.unit = row.unit;
    if (row.amount !== undefined) ev.amount = row.amount;
    if (row.src !== undefined) ev.src = row.src;
    if (item.groups !== null) {
      ev.g1 = item.groups.g1;
      ev.g2 = item.groups.g2;
    }
    out[i] = ev;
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

function lotInfoOf(
  lotKey: string,
  lot: string,
  records: Map<string, LotRecord> | null,
  base: DateParts | null,
  method: Settings["ageMethod"],
  sorted: readonly Bucket[],
): LotInfo {
  const record = records === null ? undefined : records.get(lotKey);
  const override = record?.receivedOverride;
  let parts = typeof override === "string" ? parseDate(override) : null;
  let receivedDate: string | null = null;
  if (parts) receivedDate = formatDate(parts.year, parts.month, parts.day);
  else {
    parts = lotDateParts(lot);
    if (parts) receivedDate = formatDate(parts.year, parts.month, parts.day);
  }
  const months = parts && base ? monthsBetweenParts(parts, base, method) : null;
  return {
    lotKey,
    lotSuffix: KEY_SEP + lot,
    receivedDate,
    months,
    bucketIndex: bucketIndexOf(months, sorted),
    status: record?.status ?? null,
  };
}
