import {
  monthLabel,
  NONE_ID,
  NO_STATUS_LABEL,
  tallyValue,
  type DisplayUnit,
  type EvaluatedRow,
  type Measure,
  type PlanStatus,
  type StatusBreakdownEntry,
  type StockSnapshot,
  type Tally,
} from "../core";
import { qtyInUnit } from "../spreadsheet";
import { UNGROUPED_LABEL } from "./labels";
import { compareText } from "./sort";
import type { FilterOption } from "./controls";

/** `amount` falls back to `qty` when the current month has no amounts. */
export function effectiveMeasure(
  measure: Measure,
  curSnap: Pick<StockSnapshot, "hasAmount"> | null,
): Measure {
  return measure === "amount" && !curSnap?.hasAmount ? "qty" : measure;
}

/** A figure of the measure as shown: a quantity in the display unit; Lot counts and amounts as they are. */
export function shownMeasureValue(value: number, measure: Measure, unit: DisplayUnit): number {
  return measure === "qty" ? qtyInUnit(value, unit) : value;
}

export function shownTallyValue(
  tally: Tally | null | undefined,
  measure: Measure,
  unit: DisplayUnit,
): number {
  return shownMeasureValue(tallyValue(tally, measure), measure, unit);
}

/** Plan entries as shown: quantities in the display unit. */
export function shownBreakdown(
  entries: StatusBreakdownEntry[],
  measure: Measure,
  unit: DisplayUnit,
): StatusBreakdownEntry[] {
  if (measure !== "qty") return entries;
  const shown = (kg: number | null) => (kg === null ? null : qtyInUnit(kg, unit));
  return entries.map((e) => ({ ...e, cur: qtyInUnit(e.cur, unit), prev: shown(e.prev) }));
}

/** The text written after a figure of the measure: the unit, "건" for Lot counts, none for amounts. */
export function measureUnitText(measure: Measure, unit: DisplayUnit): string {
  return measure === "qty" ? unit : measure === "count" ? "건" : "";
}

export function measureLabel(measure: Measure, unit: string): string {
  if (measure === "qty") return `재고수량(${unit})`;
  if (measure === "count") return "Lot 수";
  return "금액";
}

export function viewSubtitle(cur: string | null, cmp: string | null, measure: Measure, unit: string): string {
  if (cur === null || cur === "") return "";
  let text = `${monthLabel(cur)} 기준`;
  if (cmp !== null && cmp !== "") text += ` · 비교: ${monthLabel(cmp)}`;
  return `${text} · 단위: ${measureLabel(measure, unit)}`;
}

/** Item-group-1 options of both months, Korean order, the unassigned group last. */
export function groupFilterOptions(
  curRows: readonly Pick<EvaluatedRow, "g1">[],
  cmpRows: readonly Pick<EvaluatedRow, "g1">[] | null,
): FilterOption[] {
  const groups = new Set<string>();
  for (const row of curRows) groups.add(row.g1 ?? "");
  for (const row of cmpRows ?? []) groups.add(row.g1 ?? "");
  return [...groups]
    .sort((a, b) => (a === "" ? 1 : b === "" ? -1 : compareText(a, b)))
    .map((g) => ({ value: g, label: g === "" ? UNGROUPED_LABEL : g }));
}

export function statusFilterOptions(statuses: readonly PlanStatus[]): FilterOption[] {
  return [
    { value: NONE_ID, label: NO_STATUS_LABEL },
    ...statuses.map((s) => ({ value: s.id, label: s.name, color: s.color })),
  ];
}

/** Nothing selected lets every row pass; a row without a plan counts as `__none__`. */
export function passesStatusFilter(selected: readonly string[], status: string | null): boolean {
  return selected.length === 0 || selected.includes(status ?? NONE_ID);
}

export function passesGroupFilter(selected: readonly string[], row: Pick<EvaluatedRow, "g1">): boolean {
  return selected.length === 0 || selected.includes(row.g1 ?? "");
}
