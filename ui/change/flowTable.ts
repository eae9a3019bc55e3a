import {
  bucketMovements,
  bucketName,
  monthLabel,
  relativeChange,
  type Bucket,
  type DisplayUnit,
  type LotPair,
  type Measure,
  type MovementKind,
} from "../core";
import {
  shownTallyValue,
  TOTAL_ROW_ID,
  type ExportCellValue,
  type ExportColumn,
  type ExportRow,
  type ExportTable,
} from "../tables";

const MINUS = "\u2212";

/** "구간별 재고 흐름": how each bucket went from the comparison month to the current month. */
export function buildFlowTable(
  pairs: readonly LotPair[],
  buckets: readonly Bucket[],
  measure: Measure,
  unit: DisplayUnit,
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
      values[k] = shownTallyValue(movement?.[k], measure, unit);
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
