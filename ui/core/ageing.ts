import { lotReceivedDate, monthsBetweenParts, parseDate, type DateParts } from "./dates";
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
  receivedDate: string | null;
  months: number | null;
  bucketIndex: number;
  status: string | null;
}

/**
 * Ages and buckets every row of a month. Everything that depends only on the Lot is worked out once
 * per Lot, and every row of a Lot shares one `lotKey` string, which keeps later Set and Map work cheap.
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
  const records = lots ?? {};
  const lotInfo = new Map<string, LotInfo>();
  const groups = groupOf ? new Map<string, ItemGroupPair>() : null;
  const rows = snapshot.rows;
  const out = new Array<EvaluatedRow>(rows.length);

  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    const item = (row.itemName ?? "").trim();
    const lot = (row.lot ?? "").trim();
    const wh = (row.warehouse ?? "").trim();
    const key = item + KEY_SEP + lot;
    let info = lotInfo.get(key);
    if (info === undefined) {
      info = lotInfoOf(key, lot, records, base, method, sorted);
      lotInfo.set(key, info);
    }
    const ev: EvaluatedRow = {
      itemName: row.itemName,
      lot: row.lot,
      warehouse: row.warehouse,
      qty: row.qty,
      uid: row.uid,
      lotKey: info.lotKey,
      rowKey: item + KEY_SEP + wh + KEY_SEP + lot,
      receivedDate: info.receivedDate,
      months: info.months,
      bucketIndex: info.bucketIndex,
      status: info.status,
    };
    if (row.itemCode !== undefined) ev.itemCode = row.itemCode;
    if (row.unit !== undefined) ev.unit = row.unit;
    if (row.amount !== undefined) ev.amount = row.amount;
    if (row.src !== undefined) ev.src = row.src;
    if (groups !== null) {
      let g = groups.get(row.itemName);
      if (g === undefined) {
        g = (groupOf as GroupLookup)(row.itemName);
        groups.set(row.itemName, g);
      }
      ev.g1 = g.g1;
      ev.g2 = g.g2;
    }
    out[i] = ev;
  }
  return out;
}

function lotInfoOf(
  lotKey: string,
  lot: string,
  records: LotRecords,
  base: DateParts | null,
  method: Settings["ageMethod"],
  sorted: readonly Bucket[],
): LotInfo {
  const record = Object.prototype.hasOwnProperty.call(records, lotKey) ? records[lotKey] : undefined;
  const override = record?.receivedOverride;
  const overrideParts = typeof override === "string" ? parseDate(override) : null;
  const receivedDate = overrideParts ? (override as string).trim() : lotReceivedDate(lot);
  const parts = overrideParts ?? (receivedDate ? parseDate(receivedDate) : null);
  const months = parts && base ? monthsBetweenParts(parts, base, method) : null;
  return {
    lotKey,
    receivedDate,
    months,
    bucketIndex: bucketIndexOf(months, sorted),
    status: record?.status ?? null,
  };
}
