import {
  bucketColor,
  bucketMovements,
  bucketName,
  CHANGE_LABELS,
  mergeTally,
  monthLabel,
  newTally,
  relativeChange,
  tallyValue,
  type Bucket,
  type EvaluatedRow,
  type LotPair,
  type LotRow,
  type Measure,
  type MovementKind,
  type Pivot,
  type RowPair,
  type Settings,
  type Tally,
} from "../core";
import {
  compareText,
  TOTAL_ROW_ID,
  type ExportCellValue,
  type ExportColumn,
  type ExportRow,
  type ExportTable,
} from "../report";
import type { CompareMode } from "./types";

export interface PivotDimension {
  key: string;
  label: string;
  width?: number;
}

export interface PivotTableInput {
  title: string;
  dims: readonly PivotDimension[];
  /** Splits a row key into the dimension values, in dimension order. */
  splitKey: (key: string) => readonly string[];
  drill?: (key: string) => Record<string, unknown>;
  cur: Pivot;
  cmp: Pivot | null;
  /** The sorted buckets. */
  buckets: readonly Bucket[];
  measure: Measure;
  mode: CompareMode;
  longTerm: boolean;
  rowFilter?: (key: string) => boolean;
}

function valueColumns(prefix: string, label: string, mode: CompareMode, color?: string): ExportColumn[] {
  const withColor = (c: ExportColumn): ExportColumn => (color === undefined ? c : { ...c, color });
  if (mode === "cur") return [withColor({ key: `${prefix}:c`, label, kind: "number" })];
  if (mode === "delta") return [withColor({ key: `${prefix}:d`, label, kind: "delta" })];
  return [
    withColor({ key: `${prefix}:p`, label: "전월", kind: "number", group: label }),
    withColor({ key: `${prefix}:c`, label: "당월", kind: "number", group: label }),
    withColor({ key: `${prefix}:d`, label: "증감", kind: "delta", group: label }),
  ];
}

function setValues(
  cells: Record<string, ExportCellValue>,
  prefix: string,
  mode: CompareMode,
  cur: number,
  prev: number | null,
): void {
  if (mode !== "delta") cells[`${prefix}:c`] = cur;
  if (mode === "full") cells[`${prefix}:p`] = prev ?? 0;
  if (mode !== "cur") cells[`${prefix}:d`] = cur - (prev ?? 0);
}

interface PivotSide {
  cells: (key: string) => Map<number, Tally> | undefined;
  rowTotal: (key: string) => Tally | undefined;
}

/** A bucket pivot (one or two months) as a table with per-bucket, total and long-term columns. */
export function buildPivotTable(input: PivotTableInput): ExportTable {
  const { cur, cmp, buckets, measure, longTerm, dims } = input;
  const mode: CompareMode = cmp === null ? "cur" : input.mode;
  const bucketIndexes = buckets.map((_, i) => i);
  if (cur.hasUnknown || cmp?.hasUnknown) bucketIndexes.push(-1);

  const columns: ExportColumn[] = dims.map((d) => ({
    key: `dim:${d.key}`,
    label: d.label,
    kind: "text",
    ...(d.width === undefined ? {} : { width: d.width }),
  }));
  for (const b of bucketIndexes) {
    columns.push(...valueColumns(`b${b}`, bucketName(buckets, b), mode, bucketColor(buckets, b)));
  }
  columns.push(...valueColumns("tot", "합계", mode));
  if (longTerm) {
    columns.push(...valueColumns("lt", "장기재고", mode));
    if (mode === "full") columns.push({ key: "ltr:p", label: "장기비율(전월)", kind: "percent" });
    columns.push({ key: "ltr:c", label: mode === "full" ? "장기비율(당월)" : "장기비율", kind: "percent" });
  }

  const keySet = new Set(cur.rowKeys);
  if (cmp !== null && mode !== "cur") for (const k of cmp.rowKeys) keySet.add(k);
  let keys = [...keySet];
  const filtered = input.rowFilter === undefined ? keys : keys.filter(input.rowFilter);
  const dropped = filtered.length < keys.length;
  keys = filtered.sort(compareText);

  const fillRow = (
    cells: Record<string, ExportCellValue>,
    bucketTally: (side: "cur" | "cmp", b: number) => Tally | undefined,
    totalTally: (side: "cur" | "cmp") => Tally | undefined,
  ) => {
    const prevOf = (t: Tally | undefined) => (cmp === null ? null : tallyValue(t, measure));
    for (const b of bucketIndexes) {
      setValues(
        cells,
        `b${b}`,
        mode,
        tallyValue(bucketTally("cur", b), measure),
        prevOf(bucketTally("cmp", b)),
      );
    }
    const totCur = tallyValue(totalTally("cur"), measure);
    const totPrev = prevOf(totalTally("cmp"));
    setValues(cells, "tot", mode, totCur, totPrev);
    if (longTerm) {
      // Only a Lot count needs the buckets' Lots merged; quantities and amounts add up as they are.
      const ltValue = (side: "cur" | "cmp") => {
        if (measure === "count") {
          const t = newTally();
          for (const b of bucketIndexes) {
            const bt = b > 0 ? bucketTally(side, b) : undefined;
            if (bt !== undefined) mergeTally(t, bt);
          }
          return t.count;
        }
        let sum = 0;
        for (const b of bucketIndexes) if (b > 0) sum += tallyValue(bucketTally(side, b), measure);
        return sum;
      };
      const ltCur = ltValue("cur");
      const ltPrev = cmp === null ? null : ltValue("cmp");
      setValues(cells, "lt", mode, ltCur, ltPrev);
      cells["ltr:c"] = totCur === 0 ? 0 : ltCur / totCur;
      if (mode === "full") cells["ltr:p"] = (totPrev ?? 0) === 0 ? 0 : (ltPrev ?? 0) / (totPrev ?? 0);
    }
  };

  const sides: Record<"cur" | "cmp", PivotSide | null> = {
    cur: { cells: (k) => cur.cells.get(k), rowTotal: (k) => cur.rowTotals.get(k) },
    cmp: cmp === null ? null : { cells: (k) => cmp.cells.get(k), rowTotal: (k) => cmp.rowTotals.get(k) },
  };

  const rows: ExportRow[] = keys.map((key) => {
    const cells: Record<string, ExportCellValue> = {};
    const parts = input.splitKey(key);
    dims.forEach((d, i) => (cells[`dim:${d.key}`] = parts[i] ?? ""));
    fillRow(
      cells,
      (side, b) => sides[side]?.cells(key)?.get(b),
      (side) => sides[side]?.rowTotal(key),
    );
    const row: ExportRow = { id: key, cells };
    if (input.drill !== undefined) row.drill = input.drill(key);
    return row;
  });

  // With rows filtered out the month's totals would not match the rows shown; rebuilding them from the
  // kept cells with tally merging keeps `count` a count of distinct Lots.
  const colTotals = (side: "cur" | "cmp"): { col: Map<number, Tally>; grand: Tally } | null => {
    const pivot = side === "cur" ? cur : cmp;
    if (pivot === null) return null;
    if (!dropped) return { col: pivot.colTotals, grand: pivot.grand };
    const col = new Map<number, Tally>();
    const grand = newTally();
    for (const key of keys) {
      const cells = pivot.cells.get(key);
      if (cells === undefined) continue;
      for (const [b, t] of cells) {
        let target = col.get(b);
        if (target === undefined) col.set(b, (target = newTally()));
        mergeTally(target, t);
        mergeTally(grand, t);
      }
    }
    return { col, grand };
  };
  const curTotals = colTotals("cur");
  const cmpTotals = colTotals("cmp");
  const totalCells: Record<string, ExportCellValue> = {};
  dims.forEach((d, i) => (totalCells[`dim:${d.key}`] = i === 0 ? "합계" : ""));
  fillRow(
    totalCells,
    (side, b) => (side === "cur" ? curTotals : cmpTotals)?.col.get(b),
    (side) => (side === "cur" ? curTotals : cmpTotals)?.grand,
  );
  return {
    title: input.title,
    columns,
    rows,
    total: { id: TOTAL_ROW_ID, className: "total", cells: totalCells },
  };
}

const MINUS = "\u2212";

/** "구간별 재고 흐름": how each bucket went from the comparison month to the current month. */
export function buildFlowTable(
  pairs: readonly LotPair[],
  buckets: readonly Bucket[],
  measure: Measure,
  curMonth: string | null,
  cmpMonth: string | null,
): ExportTable {
  const movements = bucketMovements(pairs);
  const valueKeys: MovementKind[] = ["prev", "newIn", "movedIn", "movedOut", "qtyChange", "gone", "cur"];
  const shownKeys = measure === "count" ? valueKeys.filter((k) => k !== "qtyChange") : valueKeys;
  const columns: ExportColumn[] = [
    { key: "bucket", label: "재고 구간", kind: "text" },
    { key: "prev", label: `전월(${monthLabel(cmpMonth)})`, kind: "number", width: 16 },
    { key: "newIn", label: "(+) 신규", kind: "number" },
    { key: "movedIn", label: "(+) 구간 유입", kind: "number" },
    { key: "movedOut", label: `(${MINUS}) 구간 유출`, kind: "number" },
    { key: "qtyChange", label: "(±) 수량 증감", kind: "delta" },
    { key: "gone", label: `(${MINUS}) 소진`, kind: "number" },
    { key: "cur", label: `당월(${monthLabel(curMonth)})`, kind: "number", width: 16 },
    { key: "delta", label: "증감", kind: "delta" },
    { key: "pct", label: "증감률", kind: "deltaPercent" },
  ].filter((c) => c.key !== "qtyChange" || measure !== "count") as ExportColumn[];

  const indexes = buckets.map((_, i) => i);
  if (movements.has(-1)) indexes.push(-1);
  const sums: Record<string, number> = Object.fromEntries(shownKeys.map((k) => [k, 0]));
  const finish = (cells: Record<string, ExportCellValue>, values: Record<string, number>) => {
    for (const k of shownKeys) cells[k] = values[k];
    cells.delta = values.cur - values.prev;
    cells.pct = relativeChange(values.cur, values.prev);
  };
  const rows: ExportRow[] = indexes.map((b) => {
    const movement = movements.get(b);
    const values: Record<string, number> = {};
    for (const k of shownKeys) {
      values[k] = tallyValue(movement?.[k], measure);
      sums[k] += values[k];
    }
    const cells: Record<string, ExportCellValue> = { bucket: bucketName(buckets, b) };
    finish(cells, values);
    return { id: `b${b}`, cells, drill: { bucket: String(b) } };
  });
  const totalCells: Record<string, ExportCellValue> = { bucket: "합계" };
  finish(totalCells, sums);
  return {
    title: "구간별 재고 흐름",
    columns,
    rows,
    total: { id: TOTAL_ROW_ID, className: "total", cells: totalCells },
  };
}

export interface DetailColumnOptions {
  showItemCode: boolean;
  showGroups: boolean;
  lotView: boolean;
  /** Quantity unit text; empty for no suffix. */
  unit: string;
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
    o.withPrev && { key: "prevQty", label: `전월 수량${u}`, kind: "number", width: 11 },
    { key: "qty", label: o.withPrev ? `당월 수량${u}` : `수량${u}`, kind: "number", width: 11 },
    o.withPrev && { key: "qtyDelta", label: "수량 증감", kind: "delta", width: 11 },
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
  /** Name of the Lot's reason; empty when none. */
  reasonName: string;
  /** The Lot's latest memo; empty when none. */
  memo: string;
  /** "추가", "수정" or empty text for the current line. */
  editMark: string;
}

type PairRow = EvaluatedRow | LotRow;

function statusName(settings: Pick<Settings, "statuses">, status: string | null | undefined): string {
  if (status === null || status === undefined) return "미지정";
  return settings.statuses.find((s) => s.id === status)?.name ?? "미지정";
}

/** One detail-list record from a line pair or a Lot pair; the representative row is the current one if any. */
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
    status: statusName(o.settings, rep.status),
    reason: o.reasonName,
    memo: o.memo,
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
