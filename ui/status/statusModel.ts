import type { Bucket, DisplayUnit, EvaluatedRow, Measure, Pivot, StatusAt, StatusView } from "../core";
import { KEY_SEP, pivotByBucket } from "../core";
import type { ExportRow, ExportTable } from "../tables";
import type { CompareMode, DetailPreset } from "../store";
import { buildPivotTable } from "./pivotTable";
import { isAgeColumn, withAverageAge, type TableAges } from "../dashboard";
import { BLANK_ITEM_LABEL, UNGROUPED_LABEL, passesGroupFilter, passesStatusFilter } from "../tables";

export interface StatusFilters {
  longTerm: boolean;
  q: string;
  warehouses: string[];
  groups: string[];
  statuses: string[];
  splitG2: boolean;
  splitWh: boolean;
  longOnly: boolean;
}

export const INITIAL_STATUS_FILTERS: StatusFilters = {
  longTerm: true,
  q: "",
  warehouses: [],
  groups: [],
  statuses: [],
  splitG2: false,
  splitWh: false,
  longOnly: false,
};

export function statusFiltersChanged(f: StatusFilters): boolean {
  return (
    !f.longTerm ||
    f.q !== "" ||
    f.warehouses.length > 0 ||
    f.groups.length > 0 ||
    f.statuses.length > 0 ||
    f.splitG2 ||
    f.splitWh ||
    f.longOnly
  );
}

export function rowPasses(row: EvaluatedRow, f: StatusFilters, statusOf: StatusAt): boolean {
  if (!passesStatusFilter(f.statuses, statusOf(row.lotKey))) return false;
  if (f.warehouses.length > 0 && !f.warehouses.includes(row.warehouse)) return false;
  if (!passesGroupFilter(f.groups, row)) return false;
  const q = f.q.trim().toLowerCase();
  if (q !== "") {
    const hay = [row.itemName, row.itemCode ?? "", row.lot];
    if (!hay.some((t) => t.toLowerCase().includes(q))) return false;
  }
  return true;
}

export const STATUS_TABS: {
  id: StatusView;
  label: string;
  title: string;
  card: string;
  exportName: string;
}[] = [
  {
    id: "wh",
    label: "창고별",
    title: "창고별 재고 현황",
    card: "창고별 · 재고 구간별 현황",
    exportName: "재고현황_창고별",
  },
  {
    id: "group",
    label: "품목군별",
    title: "품목군별 재고 현황",
    card: "품목군별 · 재고 구간별 현황",
    exportName: "재고현황_품목군별",
  },
  {
    id: "item",
    label: "품목별",
    title: "품목별 재고 현황",
    card: "품목별 · 재고 구간별 현황",
    exportName: "재고현황_품목별",
  },
];

interface TabSpec {
  dims: { key: string; label: string; width: number }[];
  keyOf: (row: EvaluatedRow) => string;
  split: (key: string) => string[];
  drill: (key: string) => Record<string, string>;
}

function tabSpec(tab: StatusView, f: StatusFilters, showItemCode: boolean): TabSpec {
  if (tab === "wh") {
    return {
      dims: [{ key: "w", label: "창고", width: 14 }],
      keyOf: (r) => r.warehouse,
      split: (k) => [k],
      drill: (k) => ({ warehouse: k }),
    };
  }
  if (tab === "group") {
    const dims = [{ key: "g1", label: "품목군1", width: 16 }];
    if (f.splitG2) dims.push({ key: "g2", label: "품목군2", width: 16 });
    return {
      dims,
      keyOf: (r) => (f.splitG2 ? `${r.g1 ?? ""}${KEY_SEP}${r.g2 ?? ""}` : (r.g1 ?? "")),
      split: (k) => k.split(KEY_SEP).map((g) => (g === "" ? UNGROUPED_LABEL : g)),
      drill: (k): Record<string, string> => {
        const [g1, g2] = k.split(KEY_SEP);
        return f.splitG2 ? { g1: g1 ?? "", g2: g2 ?? "" } : { g1: g1 ?? "" };
      },
    };
  }
  const dims = [];
  if (showItemCode) dims.push({ key: "code", label: "품번", width: 12 });
  dims.push({ key: "name", label: "품명", width: 24 });
  if (f.splitWh) dims.push({ key: "wh", label: "창고", width: 12 });
  const nameAt = showItemCode ? 1 : 0;
  return {
    dims,
    keyOf: (r) => {
      const parts = [];
      if (showItemCode) parts.push(r.itemCode ?? "");
      parts.push(r.itemName);
      if (f.splitWh) parts.push(r.warehouse);
      return parts.join(KEY_SEP);
    },
    split: (k) => k.split(KEY_SEP).map((v, i) => (i === nameAt && v === "" ? BLANK_ITEM_LABEL : v)),
    drill: (k) => {
      const parts = k.split(KEY_SEP);
      const rec: Record<string, string> = { itemName: parts[nameAt] ?? "" };
      if (f.splitWh) rec.warehouse = parts[nameAt + 1] ?? "";
      return rec;
    },
  };
}

export interface StatusInputs {
  curRows: EvaluatedRow[];
  cmpRows: EvaluatedRow[] | null;
  sortedBuckets: Bucket[];
  measure: Measure;
  unit: DisplayUnit;
  mode: CompareMode;
  showItemCode: boolean;
  /** Read only while the plan filter is set. */
  statusOf: StatusAt;
}

function hasLongTermLot(pivot: Pivot, key: string): boolean {
  const cells = pivot.cells.get(key);
  if (cells === undefined) return false;
  for (const [index, tally] of cells) if (index > 0 && tally.count > 0) return true;
  return false;
}

export function buildStatusTable(tab: StatusView, inp: StatusInputs, f: StatusFilters): ExportTable {
  return buildStatusView(tab, inp, f).table;
}

/** A status table with its average ages, which the page needs for the cells' tooltips. */
export function buildStatusView(
  tab: StatusView,
  inp: StatusInputs,
  f: StatusFilters,
): { table: ExportTable; ages: TableAges } {
  const spec = tabSpec(tab, f, inp.showItemCode);
  const cur = inp.curRows.filter((r) => rowPasses(r, f, inp.statusOf));
  const cmp = inp.cmpRows === null ? null : inp.cmpRows.filter((r) => rowPasses(r, f, inp.statusOf));
  const curPivot = pivotByBucket(cur, spec.keyOf);
  const cmpPivot = cmp === null ? null : pivotByBucket(cmp, spec.keyOf);
  const rowFilter = tab === "item" && f.longOnly ? (key: string) => hasLongTermLot(curPivot, key) : undefined;
  const title = STATUS_TABS.find((t) => t.id === tab)!.title;
  const table = buildPivotTable({
    title,
    dims: spec.dims,
    splitKey: spec.split,
    drill: spec.drill,
    cur: curPivot,
    cmp: cmpPivot,
    buckets: inp.sortedBuckets,
    measure: inp.measure,
    unit: inp.unit,
    mode: inp.mode,
    longTerm: f.longTerm,
    rowFilter,
  });
  return withAverageAge(table, cur, cmp, spec.keyOf, inp.mode);
}

export interface ClickContext {
  table: ExportTable;
  inputs: StatusInputs;
  filters: StatusFilters;
}

/** Bucket filter and month side of a clicked pivot column key. */
export function decodeColumn(key: string): { bucket: string | undefined; side: "p" | "c" | "d" } {
  const [head, side] = key.split(":") as [string, "p" | "c" | "d"];
  let bucket: string | undefined;
  if (head.startsWith("b")) bucket = head.slice(1);
  else if (head === "lt") bucket = "long";
  return { bucket, side };
}

function inBucket(row: EvaluatedRow, bucket: string | undefined): boolean {
  if (bucket === undefined) return true;
  if (bucket === "long") return row.bucketIndex > 0;
  return row.bucketIndex === Number(bucket);
}

function matchesDrill(row: EvaluatedRow, drill: Record<string, unknown>): boolean {
  for (const field of ["warehouse", "itemName", "g1", "g2"] as const) {
    if (field in drill && (row[field] ?? "") !== drill[field]) return false;
  }
  return true;
}

/** The drill-down behind a clicked figure of the status table. */
export function presetForClick(row: ExportRow, columnKey: string, ctx: ClickContext): DetailPreset {
  const { bucket, side } = decodeColumn(columnKey);
  const drill = (row.drill ?? {}) as Record<string, string>;
  const f = ctx.filters;
  const preset: DetailPreset = { ...drill };
  if (!("warehouse" in drill) && f.warehouses.length > 0) preset.warehouses = [...f.warehouses];
  if (!("g1" in drill) && f.groups.length > 0) preset.groups = [...f.groups];
  if (bucket !== undefined) preset.bucket = bucket;
  if (f.statuses.length > 0) preset.statuses = [...f.statuses];
  if (f.q !== "") preset.q = f.q;
  const cmpRows = ctx.inputs.cmpRows;
  // An average is no sum of lines, so its change has no contributions: it opens the row's Lots.
  if (cmpRows === null || (isAgeColumn(columnKey) && side !== "p")) return preset;
  if (side === "p") return { ...preset, bucketBasis: "prev" };
  if (side !== "d") return preset;

  const values: Record<string, number> = {};
  const add = (r: EvaluatedRow, sign: number) => {
    if (!rowPasses(r, f, ctx.inputs.statusOf) || !matchesDrill(r, drill) || !inBucket(r, bucket)) return;
    values[r.rowKey] = (values[r.rowKey] ?? 0) + sign * r.qty;
  };
  for (const r of ctx.inputs.curRows) add(r, 1);
  for (const r of cmpRows) add(r, -1);
  for (const k of Object.keys(values)) if (Math.abs(values[k]) < 1e-9) delete values[k];
  const column = ctx.table.columns.find((c) => c.key === columnKey);
  const name = column?.group ?? column?.label ?? "";
  return {
    ...preset,
    bucketBasis: "both",
    rowKeys: Object.keys(values),
    contrib: {
      label: `${name} 증감 반영량`,
      note: "당월에 이 구간이면 +당월 수량, 전월에 이 구간이었으면 −전월 수량 (구간을 옮긴 Lot은 두 구간에 각각 반영)",
      base: false,
      values,
    },
  };
}
