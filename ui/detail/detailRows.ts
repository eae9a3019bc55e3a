import {
  bucketName,
  CHANGE_LABELS,
  statusName,
  type Bucket,
  type DisplayUnit,
  type EvaluatedRow,
  type LotPair,
  type LotRow,
  type RowPair,
  type Settings,
} from "../core";
import type { ExportCellValue, ExportColumn, ExportRow } from "../tables";

export interface DetailColumnOptions {
  showItemCode: boolean;
  showGroups: boolean;
  lotView: boolean;
  /** The unit the quantity columns show their kilograms in; empty for kilograms without a suffix. */
  unit: DisplayUnit | "";
  withPrev: boolean;
  showUnit: boolean;
  showAmount: boolean;
  showReason: boolean;
  showSrc: boolean;
  showEdit: boolean;
  /** The months-without-movement column; its values come from the caller. */
  showNoMovement?: boolean;
}

/** The column set of the detail list and of the exports built from it, in built-in order. */
export function buildDetailColumns(o: DetailColumnOptions): ExportColumn[] {
  const u = o.unit !== "" ? `(${o.unit})` : "";
  const unit = o.unit !== "" ? { unit: o.unit } : {};
  const cols: (ExportColumn | false)[] = [
    o.showItemCode && { key: "itemCode", label: "품번", kind: "text", width: 12 },
    { key: "itemName", label: "품명", kind: "text", width: 24 },
    o.showGroups && { key: "g1", label: "품목군1", kind: "text", width: 12 },
    o.showGroups && { key: "g2", label: "품목군2", kind: "text", width: 12 },
    {
      key: "warehouse",
      label: o.lotView ? "창고별 수량" : "창고",
      kind: "text",
      width: o.lotView ? 24 : 12,
    },
    { key: "lot", label: "Lot", kind: "text", width: 13 },
    { key: "received", label: "입고일", kind: "text", width: 11 },
    { key: "months", label: "재고기간(개월)", kind: "number", width: 9 },
    o.showNoMovement === true && { key: "noMovement", label: "무변동 개월", kind: "number", width: 9 },
    o.withPrev && { key: "prevBucket", label: "전월 구간", kind: "text", width: 10 },
    { key: "bucket", label: o.withPrev ? "당월 구간" : "구간", kind: "text", width: 10 },
    o.withPrev && { key: "prevQty", label: `전월 수량${u}`, kind: "number", width: 11, ...unit },
    { key: "qty", label: o.withPrev ? `당월 수량${u}` : `수량${u}`, kind: "number", width: 11, ...unit },
    o.withPrev && { key: "qtyDelta", label: "수량 증감", kind: "delta", width: 11, ...unit },
    o.withPrev && { key: "change", label: "변동", kind: "text", width: 9 },
    o.showUnit && { key: "unit", label: "원본 단위", kind: "text", width: 6 },
    o.showAmount && { key: "amount", label: "금액", kind: "number", width: 13 },
    { key: "status", label: "처리 계획", kind: "text", width: 9 },
    o.showReason && { key: "reason", label: "사유", kind: "text", width: 10 },
    { key: "memo", label: "최근 메모", kind: "text", width: 30 },
    o.showSrc && { key: "src", label: "원본행", kind: "number", width: 7 },
    o.showEdit && { key: "edit", label: "비고", kind: "text", width: 8 },
  ];
  return cols.filter((c): c is ExportColumn => c !== false);
}

export interface DetailRowOptions {
  settings: Pick<Settings, "statuses">;
  sortedBuckets: readonly Bucket[];
  withPrev: boolean;
  /** The Lot's plan status; null when none. */
  status: string | null;
  /** Name of the Lot's reason; empty when none. */
  reasonName: string;
  /** The Lot's latest memo; empty when none. */
  memo: string;
  /** "추가", "수정" or empty text for the current line. */
  editMark: string;
}

type PairRow = EvaluatedRow | LotRow;

/** The cells of a listed line that follow its Lot's record and memo rather than its stock. */
export function planCells(
  settings: Pick<Settings, "statuses">,
  status: string | null,
  reasonName: string,
  memo: string,
): { status: string; reason: string; memo: string } {
  return { status: statusName(settings.statuses, status), reason: reasonName, memo };
}

/**
 * One detail-list record from a line pair or a Lot pair; the representative row is the current one if any.
 * Quantities stay in kilograms: the columns show them in the unit, so a unit switch builds no row again.
 */
export function buildDetailRow(pair: RowPair | LotPair, o: DetailRowOptions): ExportRow {
  const cur: PairRow | null = pair.cur;
  const prev: PairRow | null = pair.prev;
  const rep = (cur ?? prev) as PairRow;
  const cells: Record<string, ExportCellValue> = {
    itemCode: rep.itemCode ?? "",
    itemName: rep.itemName,
    g1: rep.g1 ?? "",
    g2: rep.g2 ?? "",
    warehouse: rep.warehouse,
    lot: rep.lot,
    received: rep.receivedDate ?? "확인필요",
    months: cur === null ? null : cur.months,
    bucket: cur === null ? "" : bucketName(o.sortedBuckets, cur.bucketIndex),
    qty: cur === null ? 0 : cur.qty,
    unit: rep.unit ?? "",
    amount: cur === null || typeof cur.amount !== "number" ? null : cur.amount,
    ...planCells(o.settings, o.status, o.reasonName, o.memo),
    src: cur !== null && "src" in cur && typeof cur.src === "number" ? cur.src : null,
    edit: cur === null ? "" : o.editMark,
  };
  if (o.withPrev) {
    cells.prevBucket = prev === null ? "" : bucketName(o.sortedBuckets, prev.bucketIndex);
    cells.prevQty = prev === null ? null : prev.qty;
    cells.qtyDelta = pair.qtyDelta;
    cells.change = CHANGE_LABELS[pair.change] + (pair.transferQty > 0 ? " · 창고이동" : "");
  }
  const row: ExportRow = { id: pair.rowKey, cells };
  if (cur === null) row.className = "gone";
  return row;
}
