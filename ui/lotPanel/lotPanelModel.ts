import type { EvaluatedRow, HistoryEntry, LotRecord, LotRecords, Settings, StockSnapshot } from "../core";
import { evaluateRows, lotReceivedDate, makeLotKey, parseDate } from "../core";
import { formatNumber } from "../spreadsheet";

export interface TrendEntry {
  month: string;
  /** Kilograms as stored. */
  qty: number;
  warehouses: string;
  months: number | null;
  bucket: number | null;
}

/**
 * The Lot's quantity in every stored month, oldest first, each month aged at its own base date with the
 * current settings and Lot records.
 */
export function monthlyTrend(
  lotKey: string,
  months: string[],
  snapshots: Record<string, StockSnapshot>,
  settings: Settings,
  lots: LotRecords,
  qtyScale: number,
  decimals: number,
): TrendEntry[] {
  return [...months].sort().map((month) => {
    const snap = snapshots[month];
    const lines = (snap?.rows ?? []).filter((r) => makeLotKey(r.itemName, r.lot) === lotKey);
    if (lines.length === 0) return { month, qty: 0, warehouses: "", months: null, bucket: null };
    const first = evaluateRows({ rows: [lines[0]], baseDate: snap.baseDate }, settings, lots)[0];
    return {
      month,
      qty: lines.reduce((s, r) => s + r.qty, 0),
      warehouses: lines.map((r) => `${r.warehouse} ${formatNumber(r.qty * qtyScale, decimals)}`).join(", "),
      months: first.months,
      bucket: first.bucketIndex,
    };
  });
}

export interface ReceiptFact {
  date: string | null;
  /** " (직접 지정)", " (Lot 번호 기준)" or empty. */
  source: string;
}

export function receiptFact(
  curLines: EvaluatedRow[],
  record: LotRecord | undefined,
  lot: string,
): ReceiptFact {
  const override = record?.receivedOverride ?? null;
  const fromLot = lotReceivedDate(lot);
  const date = curLines[0]?.receivedDate ?? override ?? fromLot ?? null;
  const source = override ? " (직접 지정)" : fromLot ? " (Lot 번호 기준)" : "";
  return { date, source };
}

export type HistoryTag = "메모" | "입고일" | "사유" | "담당" | "기한" | "계획";

const PLAN_DETAIL_TAGS = ["사유", "담당", "기한"] as const;

export function historyTag(entry: HistoryEntry): HistoryTag {
  if (entry.kind === "memo") return "메모";
  if (entry.kind === "date") return "입고일";
  if (entry.statusTo !== undefined) return "계획";
  return PLAN_DETAIL_TAGS.find((tag) => entry.content.startsWith(tag)) ?? "계획";
}

export const HISTORY_COLORS: Record<HistoryEntry["kind"], string> = {
  memo: "#2563eb",
  status: "#d97706",
  date: "#7c3aed",
};

/** Local time YYYY-MM-DD HH:MM of a stored timestamp. */
export function localStamp(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return iso;
  const p = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}`;
}

/** "적용" applies a valid date or an empty field, and only when it differs from the stored override. */
export function canApplyOverride(field: string, record: LotRecord | undefined, busy: boolean): boolean {
  if (busy) return false;
  const value = field.trim();
  if (value !== "" && parseDate(value) === null) return false;
  return value !== (record?.receivedOverride ?? "");
}
