import {
  FLOW_KINDS,
  bucketColor,
  bucketName,
  relativeChange,
  shortMonthLabel,
  statusName,
  type Bucket,
  type DisplayUnit,
  type FlowKind,
  type LotPair,
  type LotRecords,
  type Measure,
  type PlanStatus,
  type Tally,
} from "../core";
import { formatNumber, qtyInUnit, signedTerm, type TermSign } from "../spreadsheet";
import {
  TOTAL_ROW_ID,
  type ExportCellValue,
  type ExportColumn,
  type ExportRow,
  type ExportTable,
  BLANK_ITEM_LABEL,
  shownTallyValue,
  UNGROUPED_LABEL,
} from "../tables";
import { buildFlowTable } from "./flowTable";
import { type DetailPreset } from "../store";
import {
  SHEET_KINDS,
  baseContributions,
  kindLotCount,
  kindSum,
  type ChangeAnalysis,
  type ChangeFilters,
  type FlowFigures,
  type KindItem,
  type SheetKind,
} from "./changeAnalysis";
import { FLOW_TEXTS, MINUS, TRANSFER_TITLE } from "./changeTexts";

const ZERO = 1e-9;

export type ChangeTab = "summary" | SheetKind | "transfer";
export const CHANGE_TABS: readonly ChangeTab[] = ["summary", ...SHEET_KINDS, "transfer"];
export type SummaryView = "item" | "group";

export interface ChangeContext {
  measure: Measure;
  unit: DisplayUnit;
  decimals: number;
  showCodes: boolean;
  sortedBuckets: readonly Bucket[];
  statuses: readonly PlanStatus[];
  lots: LotRecords;
  curMonth: string | null;
  cmpMonth: string | null;
}

/** A flow figure as shown: quantities in the display unit. */
export function flowValue(
  flow: Record<FlowKind, Tally>,
  kind: FlowKind,
  measure: Measure,
  unit: DisplayUnit,
): number {
  return shownTallyValue(flow[kind], measure, unit);
}

export const itemLabel = (name: string) => (name === "" ? BLANK_ITEM_LABEL : name);
export const groupLabel = (group: string) => (group === "" ? UNGROUPED_LABEL : group);

// ---------------------------------------------------------------------------------------------
// Cards

export type CardTone = "neutral" | "up" | "down" | "muted";

export interface ChangeCard {
  id: "prevBase" | SheetKind | "curBase";
  tab: ChangeTab;
  label: string;
  value: string;
  tone: CardTone;
  sub: string;
  subTone: CardTone;
  title: string;
  /** The operator shown after the card; none after the last one. */
  op?: string;
}

export interface TransferCard {
  value: string;
  sub: string;
}

/** The equation previous + new + increase − decrease − gone = current, card by card. */
export function buildCards(a: ChangeAnalysis, ctx: ChangeContext): ChangeCard[] {
  const m = ctx.measure;
  const dec = m === "count" ? 0 : ctx.decimals;
  const prev = flowValue(a.total, "prev", m, ctx.unit);
  const cur = flowValue(a.total, "cur", m, ctx.unit);
  const signed = (sign: TermSign, v: number) => {
    if (Math.abs(v) < ZERO) return formatNumber(v, dec);
    const term = signedTerm(sign, v);
    return `${term.sign}${formatNumber(term.value, dec)}`;
  };
  const kindCard = (kind: SheetKind, op: string): ChangeCard => {
    const v = flowValue(a.total, kind, m, ctx.unit);
    const n = a.kinds[kind].length;
    const label = FLOW_TEXTS[kind].label;
    const rising = FLOW_TEXTS[kind].sign > 0;
    return {
      id: kind,
      tab: kind,
      label,
      value: signed(rising ? "+" : MINUS, v),
      tone: v > ZERO ? (rising ? "up" : "down") : "muted",
      sub: n > 0 ? `${formatNumber(n, 0)}개 품목` : "없음",
      subTone: "muted",
      title: `${label} 목록 보기`,
      op,
    };
  };
  const change = cur - prev;
  let curSub = "전월 대비 변동 없음";
  if (Math.abs(change) >= ZERO) {
    curSub = `${change > 0 ? "▲" : "▼"}${formatNumber(Math.abs(change), dec)}`;
    const rel = relativeChange(cur, prev);
    if (rel !== null) curSub += ` (${rel >= 0 ? "+" : MINUS}${(Math.abs(rel) * 100).toFixed(1)}%)`;
  }
  return [
    {
      id: "prevBase",
      tab: "summary",
      label: `${shortMonthLabel(ctx.cmpMonth)} 장기재고`,
      value: formatNumber(prev, dec),
      tone: "neutral",
      sub: `전체 ${formatNumber(a.items.length, 0)}개 품목`,
      subTone: "muted",
      title: "품목별 요약 보기",
      op: "+",
    },
    kindCard("newIn", "+"),
    kindCard("increase", MINUS),
    kindCard("decrease", MINUS),
    kindCard("gone", "="),
    {
      id: "curBase",
      tab: "summary",
      label: `${shortMonthLabel(ctx.curMonth)} 장기재고`,
      value: formatNumber(cur, dec),
      tone: "neutral",
      sub: curSub,
      subTone: Math.abs(change) < ZERO ? "muted" : change > 0 ? "up" : "down",
      title: "품목별 요약 보기",
    },
  ];
}

export function buildTransferCard(a: ChangeAnalysis, ctx: ChangeContext): TransferCard {
  let moved = 0;
  for (const p of a.transfers) moved += p.transferQty;
  return {
    value: `${formatNumber(a.transfers.length, 0)}건`,
    sub:
      a.transfers.length > 0
        ? `이동량 ${formatNumber(qtyInUnit(moved, ctx.unit), ctx.decimals)} ${ctx.unit}`
        : "창고만 옮긴 Lot",
  };
}

// ---------------------------------------------------------------------------------------------
// Summary table

export interface SummaryLine {
  key: string;
  name: string;
  code: string;
  flow: FlowFigures;
}

export function summaryLines(a: ChangeAnalysis, view: SummaryView): SummaryLine[] {
  if (view === "group") return a.groups.map((g) => ({ key: g.key, name: g.key, code: "", flow: g.flow }));
  return a.items.map((i) => ({ key: i.key, name: i.itemName, code: i.itemCode, flow: i.flow }));
}

const NEGATED: ReadonlySet<FlowKind> = new Set<FlowKind>(["decrease", "gone"]);

export function summaryTitle(view: SummaryView): string {
  return view === "group" ? "품목군별 장기재고 증감" : "품목별 장기재고 증감";
}

export function buildSummaryTable(a: ChangeAnalysis, view: SummaryView, ctx: ChangeContext): ExportTable {
  const withCode = ctx.showCodes && view === "item";
  const unit = ctx.measure === "qty" ? `(${ctx.unit})` : "";
  const columns: ExportColumn[] = [];
  if (withCode) columns.push({ key: "code", label: "품번", kind: "text", width: 12 });
  columns.push({ key: "name", label: view === "group" ? "품목군1" : "품명", kind: "text", width: 24 });
  for (const kind of FLOW_KINDS)
    columns.push({
      key: kind,
      label: `${FLOW_TEXTS[kind].head}${unit}`,
      kind: FLOW_TEXTS[kind].sign === 0 ? "number" : "delta",
      width: 13,
    });
  columns.push({ key: "delta", label: "증감", kind: "delta", width: 12 });

  const lines = summaryLines(a, view);
  const sums: Record<string, number> = Object.fromEntries([...FLOW_KINDS, "delta"].map((k) => [k, 0]));
  const rows: ExportRow[] = lines.map((line) => {
    const cells: Record<string, ExportCellValue> = {
      name: view === "group" ? groupLabel(line.name) : itemLabel(line.name),
    };
    if (withCode) cells.code = line.code;
    for (const kind of FLOW_KINDS) {
      const v = flowValue(line.flow, kind, ctx.measure, ctx.unit);
      cells[kind] = NEGATED.has(kind) ? -v : v;
      sums[kind] += cells[kind] as number;
    }
    cells.delta = (cells.cur as number) - (cells.prev as number);
    sums.delta += cells.delta;
    return { id: line.key, cells };
  });
  rows.sort((x, y) => (y.cells.cur as number) - (x.cells.cur as number));
  const noun = view === "group" ? "품목군" : "품목";
  const first = columns[0].key;
  const total: ExportRow = {
    id: TOTAL_ROW_ID,
    className: "total",
    cells: { ...sums, [first]: `합계 (${formatNumber(rows.length, 0)}개 ${noun})` },
  };
  return { title: summaryTitle(view), columns, rows, total };
}

/** A summary figure opens something only where the row's flow has entries of that kind. */
export function summaryCellClickable(flow: FlowFigures | undefined, columnKey: string): boolean {
  if (flow === undefined || !(FLOW_KINDS as readonly string[]).includes(columnKey)) return false;
  return flow.entries[columnKey as FlowKind] > 0;
}

/** The detail list behind a previous or current long-term figure of one summary row. */
export function basePreset(
  line: Pick<SummaryLine, "flow">,
  shownName: string,
  kind: "prev" | "cur",
): DetailPreset | null {
  const values = baseContributions(line.flow, kind);
  const rowKeys = Object.keys(values);
  if (rowKeys.length === 0) return null;
  const text = FLOW_TEXTS[kind];
  return {
    rowKeys,
    label: `${shownName} · ${text.label}`,
    contrib: { label: text.label, note: text.note, base: true, values },
  };
}

// ---------------------------------------------------------------------------------------------
// Kind sheets

/** "{warehouse} {quantity}" of one month's side, warehouses without stock left out. */
export function sideWarehouseText(
  pair: LotPair,
  side: "cur" | "prev",
  unit: DisplayUnit,
  decimals: number,
): string {
  const parts: string[] = [];
  for (const w of pair.byWarehouse) {
    const q = w[side];
    if (q > ZERO) parts.push(`${w.warehouse} ${formatNumber(qtyInUnit(q, unit), decimals)}`);
  }
  return parts.join(" / ");
}

export function warehouseText(pair: LotPair, unit: DisplayUnit, decimals: number): string {
  return pair.cur !== null
    ? sideWarehouseText(pair, "cur", unit, decimals)
    : `(전월) ${sideWarehouseText(pair, "prev", unit, decimals)}`;
}

export interface LotLine {
  lot: string;
  wh: string;
  /** The receipt date; null when it needs checking. */
  received: string | null;
  prevBucket: string | null;
  curBucket: string | null;
  /** Quantities and contribution in the display unit. */
  prevQty: number | null;
  curQty: number | null;
  v: number;
  /** The Lot's plan status when the settings know it, else null. */
  status: string | null;
  gone: boolean;
  itemName: string;
  lotKey: string;
}

export function lotLine(pair: LotPair, v: number, ctx: ChangeContext): LotLine {
  const rep = (pair.cur ?? pair.prev)!;
  const status = ctx.lots[pair.rowKey]?.status ?? null;
  return {
    lot: rep.lot,
    itemName: rep.itemName,
    lotKey: pair.rowKey,
    wh: warehouseText(pair, ctx.unit, ctx.decimals),
    received: rep.receivedDate,
    prevBucket: pair.prev === null ? null : bucketName(ctx.sortedBuckets, pair.prev.bucketIndex),
    curBucket: pair.cur === null ? null : bucketName(ctx.sortedBuckets, pair.cur.bucketIndex),
    prevQty: pair.prev === null ? null : qtyInUnit(pair.prev.qty, ctx.unit),
    curQty: pair.cur === null ? null : qtyInUnit(pair.cur.qty, ctx.unit),
    v: qtyInUnit(v, ctx.unit),
    status: ctx.statuses.some((s) => s.id === status) ? status : null,
    gone: pair.cur === null,
  };
}

export function kindTotalText(items: readonly KindItem[]): string {
  return `합계 (${formatNumber(items.length, 0)}개 품목 · Lot ${formatNumber(kindLotCount(items), 0)}개)`;
}

export function buildKindTable(kind: SheetKind, items: readonly KindItem[], ctx: ChangeContext): ExportTable {
  const u = `(${ctx.unit})`;
  const columns: ExportColumn[] = [];
  if (ctx.showCodes) columns.push({ key: "code", label: "품번", kind: "text", width: 12 });
  columns.push(
    { key: "name", label: "품명", kind: "text", width: 22 },
    { key: "lot", label: "Lot", kind: "text", width: 13 },
    { key: "wh", label: "창고별 수량", kind: "text", width: 24 },
    { key: "received", label: "입고일", kind: "text", width: 11 },
    { key: "pb", label: "전월 구간", kind: "text", width: 10 },
    { key: "cb", label: "당월 구간", kind: "text", width: 10 },
    { key: "pq", label: `전월 수량${u}`, kind: "number", width: 12 },
    { key: "cq", label: `당월 수량${u}`, kind: "number", width: 12 },
    { key: "v", label: `반영량${u}`, kind: "delta", width: 12 },
    { key: "plan", label: "처리 계획", kind: "text", width: 9 },
  );
  const rows: ExportRow[] = [];
  for (const item of items)
    for (const { pair, v } of item.lots) {
      const l = lotLine(pair, v, ctx);
      const cells: Record<string, ExportCellValue> = {
        name: itemLabel(item.itemName),
        lot: l.lot,
        wh: l.wh,
        received: l.received ?? "확인필요",
        pb: l.prevBucket ?? "-",
        cb: l.curBucket ?? "없음",
        pq: l.prevQty ?? 0,
        cq: l.curQty ?? 0,
        v: l.v,
        plan: statusName(ctx.statuses, l.status),
      };
      if (ctx.showCodes) cells.code = item.itemCode;
      rows.push({ id: pair.rowKey, cells, ...(l.gone ? { className: "gone" } : {}) });
    }
  return {
    title: FLOW_TEXTS[kind].label,
    columns,
    rows,
    total: {
      id: TOTAL_ROW_ID,
      className: "total",
      cells: { [columns[0].key]: kindTotalText(items), v: qtyInUnit(kindSum(items), ctx.unit) },
    },
  };
}

// ---------------------------------------------------------------------------------------------
// Transfers, bucket flow and matrix

export function buildTransferTable(transfers: readonly LotPair[], ctx: ChangeContext): ExportTable {
  const u = `(${ctx.unit})`;
  const columns: ExportColumn[] = [];
  if (ctx.showCodes) columns.push({ key: "itemCode", label: "품번", kind: "text", width: 12 });
  columns.push(
    { key: "itemName", label: "품명", kind: "text", width: 24 },
    { key: "lot", label: "Lot", kind: "text", width: 13 },
    { key: "bucket", label: "당월 구간", kind: "text", width: 10 },
    { key: "prevWh", label: `전월 창고별 수량${u}`, kind: "text", width: 28 },
    { key: "curWh", label: `당월 창고별 수량${u}`, kind: "text", width: 28 },
    { key: "moved", label: `창고 이동량${u}`, kind: "number", width: 12 },
    { key: "prevQty", label: `전월 수량${u}`, kind: "number", width: 11 },
    { key: "qty", label: `당월 수량${u}`, kind: "number", width: 11 },
    { key: "qtyDelta", label: "수량 증감", kind: "delta", width: 11 },
  );
  const rows = transfers.map((pair): ExportRow => {
    const rep = (pair.cur ?? pair.prev)!;
    const cells: Record<string, ExportCellValue> = {
      itemName: itemLabel(rep.itemName),
      lot: rep.lot,
      bucket: pair.cur === null ? "" : bucketName(ctx.sortedBuckets, pair.cur.bucketIndex),
      prevWh: sideWarehouseText(pair, "prev", ctx.unit, ctx.decimals) || "-",
      curWh: sideWarehouseText(pair, "cur", ctx.unit, ctx.decimals) || "-",
      moved: qtyInUnit(pair.transferQty, ctx.unit),
      prevQty: qtyInUnit(pair.prev?.qty ?? 0, ctx.unit),
      qty: qtyInUnit(pair.cur?.qty ?? 0, ctx.unit),
      qtyDelta: qtyInUnit(pair.qtyDelta, ctx.unit),
    };
    if (ctx.showCodes) cells.itemCode = rep.itemCode ?? "";
    return { id: pair.rowKey, cells };
  });
  return { title: TRANSFER_TITLE, columns, rows };
}

export function buildChangeFlowTable(pairs: readonly LotPair[], ctx: ChangeContext): ExportTable {
  return buildFlowTable(pairs, ctx.sortedBuckets, ctx.measure, ctx.unit, ctx.curMonth, ctx.cmpMonth);
}

/** Only the new, moved-in and gone figures of the flow lead to the detail list. */
export const FLOW_CLICK_CHANGE: Readonly<Record<string, string>> = {
  newIn: "new",
  movedIn: "moved",
  gone: "gone",
};

export function flowPreset(row: ExportRow, columnKey: string, f: ChangeFilters): DetailPreset | null {
  const change = FLOW_CLICK_CHANGE[columnKey];
  const bucket = (row.drill as { bucket?: string } | undefined)?.bucket;
  if (change === undefined || bucket === undefined) return null;
  const preset: DetailPreset = { bucket, change };
  // A gone Lot has no current bucket.
  if (change === "gone") preset.bucketBasis = "prev";
  if (f.statuses.length > 0) preset.statuses = [...f.statuses];
  if (f.groups.length > 0) preset.groups = [...f.groups];
  if (f.q.trim() !== "") preset.q = f.q;
  return preset;
}

export const MATRIX_TITLE = "구간 이동 매트릭스";

function matrixValue(pair: LotPair, measure: Measure, unit: DisplayUnit): number {
  if (measure === "count") return 1;
  if (measure === "qty") return qtyInUnit((pair.cur ?? pair.prev)!.qty, unit);
  return pair.cur?.amount ?? pair.prev?.amount ?? 0;
}

export function buildMatrixTable(pairs: readonly LotPair[], ctx: ChangeContext): ExportTable {
  const indexes = ctx.sortedBuckets.map((_, i) => i);
  if (pairs.some((p) => p.cur?.bucketIndex === -1 || p.prev?.bucketIndex === -1)) indexes.push(-1);
  const columns: ExportColumn[] = [
    { key: "from", label: "전월 구간 → 당월", kind: "text", width: 16 },
    ...indexes.map((b): ExportColumn => ({
      key: `b${b}`,
      label: bucketName(ctx.sortedBuckets, b),
      kind: "number",
      color: bucketColor(ctx.sortedBuckets, b),
    })),
    { key: "gone", label: "소진", kind: "number" },
  ];
  const zeros = (withGone: boolean): Record<string, ExportCellValue> => {
    const cells: Record<string, ExportCellValue> = {};
    for (const b of indexes) cells[`b${b}`] = 0;
    cells.gone = withGone ? 0 : null;
    return cells;
  };
  const byFrom = new Map<string, Record<string, ExportCellValue>>();
  for (const b of indexes) byFrom.set(`b${b}`, zeros(true));
  byFrom.set("new", zeros(false));
  for (const pair of pairs) {
    const from = pair.prev === null ? "new" : `b${pair.prev.bucketIndex}`;
    const to = pair.cur === null ? "gone" : `b${pair.cur.bucketIndex}`;
    const cells = byFrom.get(from)!;
    cells[to] = ((cells[to] as number | null) ?? 0) + matrixValue(pair, ctx.measure, ctx.unit);
  }
  const rows: ExportRow[] = indexes.map((b) => ({
    id: `b${b}`,
    cells: { from: bucketName(ctx.sortedBuckets, b), ...byFrom.get(`b${b}`) },
  }));
  rows.push({ id: "new", cells: { from: "(신규)", ...byFrom.get("new") } });
  return { title: MATRIX_TITLE, columns, rows };
}

/** The whole page as one workbook, in page order; every table carries the page filter. */
export function changeWorkbookTables(
  a: ChangeAnalysis,
  view: SummaryView,
  ctx: ChangeContext,
): ExportTable[] {
  return [
    buildSummaryTable(a, view, ctx),
    ...SHEET_KINDS.map((kind) => buildKindTable(kind, a.kinds[kind], ctx)),
    buildTransferTable(a.transfers, ctx),
    { ...buildChangeFlowTable(a.pairs, ctx), title: "구간별 흐름" },
    buildMatrixTable(a.pairs, ctx),
  ];
}
