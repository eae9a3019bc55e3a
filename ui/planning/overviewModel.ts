import {
  KEY_SEP,
  NONE_ID,
  NO_STATUS_LABEL,
  addToTally,
  newTally,
  planStatusOf,
  statusBreakdown,
  type DisplayUnit,
  type EvaluatedRow,
  type LotRecords,
  type Measure,
  type PlanStatus,
  type Reason,
  type StatusAt,
  type StatusBreakdownEntry,
  type Tally,
} from "../core";
import { formatNumber } from "../spreadsheet";
import {
  BLANK_ITEM_LABEL,
  shownBreakdown,
  shownTallyValue,
  TOTAL_ROW_ID,
  type ExportColumn,
  type ExportTable,
} from "../tables";
import type { DetailPreset } from "../store";

export const NO_REASON_ENTRY_NAME = "사유 미입력";

/** Search text and item groups of the overview; the empty group value stands for rows without group. */
export interface PlanFilters {
  q: string;
  groups: string[];
}

export const INITIAL_PLAN_FILTERS: PlanFilters = { q: "", groups: [] };

export const planFiltersActive = (f: PlanFilters) => f.q.trim() !== "" || f.groups.length > 0;

export function planRowFilter(f: PlanFilters): (row: EvaluatedRow) => boolean {
  const q = f.q.trim().toLowerCase();
  const groups = new Set(f.groups);
  return (row) => {
    if (groups.size > 0 && !groups.has(row.g1 ?? "")) return false;
    if (q === "") return true;
    return (
      row.itemName.toLowerCase().includes(q) ||
      (row.itemCode ?? "").toLowerCase().includes(q) ||
      row.lot.toLowerCase().includes(q)
    );
  };
}

export interface OverviewInputs {
  curRows: readonly EvaluatedRow[];
  cmpRows: readonly EvaluatedRow[] | null;
  statusAtCmp: StatusAt;
  statuses: readonly PlanStatus[];
  reasons: readonly Reason[];
  records: LotRecords;
  measure: Measure;
  unit: DisplayUnit;
  showItemCode: boolean;
}

/** Bar and legend entries; the row filter applies only while a filter is set. */
export function planEntries(inputs: OverviewInputs, f: PlanFilters): StatusBreakdownEntry[] {
  const entries = statusBreakdown(
    inputs.curRows,
    inputs.cmpRows,
    planStatusOf(inputs.records),
    inputs.statusAtCmp,
    inputs.statuses,
    inputs.measure,
    planFiltersActive(f) ? planRowFilter(f) : null,
  );
  return shownBreakdown(entries, inputs.measure, inputs.unit);
}

function longFiltered(inputs: OverviewInputs, f: PlanFilters): EvaluatedRow[] {
  const pass = planRowFilter(f);
  return inputs.curRows.filter((r) => r.bucketIndex > 0 && pass(r));
}

interface ItemGroup {
  code: string;
  name: string;
  all: Tally;
  byStatus: Map<string, Tally>;
  /** Reason id → quantity; Map order is first occurrence, which settles ties. */
  reasonQty: Map<string, number>;
}

/** The per-item plan table with each item's main reason (by quantity, whatever the measure). */
export function buildItemPlanTable(inputs: OverviewInputs, f: PlanFilters): ExportTable {
  const { statuses, reasons, records, measure, showItemCode } = inputs;
  const tallyValue = (t: Tally | undefined) => shownTallyValue(t, measure, inputs.unit);
  const statusIds = new Set(statuses.map((s) => s.id));
  const statusOf = planStatusOf(records);
  const reasonNames = new Map(reasons.map((r) => [r.id, r.name]));
  const groups = new Map<string, ItemGroup>();
  for (const row of longFiltered(inputs, f)) {
    const code = row.itemCode ?? "";
    const key = showItemCode ? code + KEY_SEP + row.itemName : row.itemName;
    let g = groups.get(key);
    if (!g) {
      g = { code, name: row.itemName, all: newTally(), byStatus: new Map(), reasonQty: new Map() };
      groups.set(key, g);
    }
    addToTally(g.all, row);
    const status = statusOf(row.lotKey);
    const slot = status != null && statusIds.has(status) ? status : NONE_ID;
    let t = g.byStatus.get(slot);
    if (!t) g.byStatus.set(slot, (t = newTally()));
    addToTally(t, row);
    const reason = records[row.lotKey]?.reason;
    if (reason != null && reasonNames.has(reason))
      g.reasonQty.set(reason, (g.reasonQty.get(reason) ?? 0) + row.qty);
  }

  const slots = [...statuses.map((s) => s.id), NONE_ID];
  const lines = [...groups.entries()].map(([key, g]) => {
    let main: string | null = null;
    for (const [id, qty] of g.reasonQty)
      if (main === null || qty > (g.reasonQty.get(main) as number)) main = id;
    const cells: Record<string, number | string> = {
      name: g.name === "" ? BLANK_ITEM_LABEL : g.name,
      long: tallyValue(g.all),
      reason: main === null ? "" : (reasonNames.get(main) as string),
    };
    if (showItemCode) cells.code = g.code;
    for (const id of slots) cells[`s_${id === NONE_ID ? "none" : id}`] = tallyValue(g.byStatus.get(id));
    return { id: key, cells, drill: { itemName: g.name } };
  });
  // Array.prototype.sort is stable, so equal values keep their first-occurrence order.
  lines.sort((a, b) => (b.cells.long as number) - (a.cells.long as number));

  const numberKeys = ["long", ...slots.map((id) => `s_${id === NONE_ID ? "none" : id}`)];
  const total: Record<string, number | string> = { reason: "" };
  for (const k of numberKeys) total[k] = lines.reduce((s, l) => s + (l.cells[k] as number), 0);
  total[showItemCode ? "code" : "name"] = `합계 (${formatNumber(lines.length, 0)}개 품목)`;

  const columns: ExportColumn[] = [];
  if (showItemCode) columns.push({ key: "code", label: "품번", kind: "text", width: 12 });
  columns.push(
    { key: "name", label: "품명", kind: "text", width: 22 },
    {
      key: "long",
      label: measure === "qty" ? `장기재고(${inputs.unit})` : "장기재고",
      kind: "number",
      width: 12,
    },
    ...statuses.map((s): ExportColumn => ({
      key: `s_${s.id}`,
      label: s.name,
      kind: "number",
      width: 10,
      color: s.color,
    })),
    { key: "s_none", label: NO_STATUS_LABEL, kind: "number", width: 10 },
    { key: "reason", label: "주요 사유", kind: "text", width: 12 },
  );
  return {
    title: "품목별_처리계획",
    columns,
    rows: lines,
    total: { id: TOTAL_ROW_ID, className: "total", cells: total },
  };
}

export interface ReasonEntry {
  id: string;
  name: string;
  value: number;
}

/** Long-term stock per reason, a Lot without a known reason under `__none__`. */
export function reasonEntries(inputs: OverviewInputs, f: PlanFilters): ReasonEntry[] {
  const known = new Set(inputs.reasons.map((r) => r.id));
  const tallies = new Map<string, Tally>(
    [...inputs.reasons.map((r) => r.id), NONE_ID].map((id) => [id, newTally()]),
  );
  for (const row of longFiltered(inputs, f)) {
    const reason = inputs.records[row.lotKey]?.reason;
    addToTally(tallies.get(reason != null && known.has(reason) ? reason : NONE_ID) as Tally, row);
  }
  return [
    ...inputs.reasons.map((r) => ({
      id: r.id,
      name: r.name,
      value: shownTallyValue(tallies.get(r.id), inputs.measure, inputs.unit),
    })),
    {
      id: NONE_ID,
      name: NO_REASON_ENTRY_NAME,
      value: shownTallyValue(tallies.get(NONE_ID), inputs.measure, inputs.unit),
    },
  ];
}

/** The filter part of a drill-down: search text as typed and groups, each only when set. */
function filterPreset(f: PlanFilters): DetailPreset {
  const preset: DetailPreset = {};
  if (f.q !== "") preset.q = f.q;
  if (f.groups.length > 0) preset.groups = [...f.groups];
  return preset;
}

export const legendPreset = (statusId: string, f: PlanFilters): DetailPreset => ({
  bucket: "long",
  status: statusId,
  ...filterPreset(f),
});

export const reasonPreset = (reasonId: string, f: PlanFilters): DetailPreset => ({
  bucket: "long",
  reason: reasonId,
  ...filterPreset(f),
});

/** Drill-down of a number in the item table; `long` sets no status. */
export function itemCellPreset(itemName: string, columnKey: string): DetailPreset {
  const preset: DetailPreset = { itemName, bucket: "long" };
  if (columnKey === "s_none") preset.status = NONE_ID;
  else if (columnKey.startsWith("s_")) preset.status = columnKey.slice(2);
  return preset;
}
