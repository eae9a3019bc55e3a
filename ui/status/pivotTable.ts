import {
  bucketColor,
  bucketName,
  mergeTally,
  newTally,
  type Bucket,
  type DisplayUnit,
  type Measure,
  type Pivot,
  type Tally,
} from "../core";
import {
  compareText,
  shownTallyValue,
  TOTAL_ROW_ID,
  type ExportCellValue,
  type ExportColumn,
  type ExportRow,
  type ExportTable,
} from "../tables";
import type { CompareMode } from "../store";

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
  unit: DisplayUnit;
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
  const tallyValue = (t: Tally | undefined) => shownTallyValue(t, measure, input.unit);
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
    const prevOf = (t: Tally | undefined) => (cmp === null ? null : tallyValue(t));
    for (const b of bucketIndexes) {
      setValues(cells, `b${b}`, mode, tallyValue(bucketTally("cur", b)), prevOf(bucketTally("cmp", b)));
    }
    const totCur = tallyValue(totalTally("cur"));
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
        for (const b of bucketIndexes) if (b > 0) sum += tallyValue(bucketTally(side, b));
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
