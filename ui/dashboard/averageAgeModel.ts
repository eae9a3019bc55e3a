import {
  ageAverage,
  ageSumsByKey,
  mergeAgeSums,
  newAgeSums,
  type AgeAverage,
  type AgeSums,
  type EvaluatedRow,
} from "../core";
import {
  TOTAL_ROW_ID,
  type ExportCellValue,
  type ExportColumn,
  type ExportRow,
  type ExportTable,
} from "../tables";
import type { CompareMode } from "../store";
import { oneDecimal as oneDecimalText } from "./dashboardFormat";

export const AGE_LABEL = "평균 재고기간(개월)";
export const AGE_PREFIX = "age";

/** Averages are shown and exported with one decimal; the change is taken between the shown figures. */
function oneDecimal(value: number | null): number | null {
  return value === null ? null : Math.round(value * 10) / 10;
}

/** "12.3개월", or "-" without a dated line. */
export function ageText(avg: AgeAverage): string {
  return avg.months === null ? "-" : `${oneDecimalText(avg.months)}개월`;
}

/** The tooltip of an average: how it is weighed and how many Lots it leaves out. */
export function ageNote(avg: AgeAverage): string {
  const base = "수량 가중 평균 (Σ 수량×재고기간 ÷ Σ 수량)";
  return avg.unknownLots > 0 ? `${base} · 입고일을 알 수 없는 Lot ${avg.unknownLots}건 제외` : base;
}

/** The averages behind a status table: per row id and for the total row, current and comparison month. */
export interface TableAges {
  cur: Map<string, AgeAverage>;
  cmp: Map<string, AgeAverage> | null;
}

function agesOf(
  rows: readonly EvaluatedRow[],
  keyOf: (row: EvaluatedRow) => string,
  kept: readonly string[],
): Map<string, AgeAverage> {
  const byKey = ageSumsByKey(rows, keyOf);
  const out = new Map<string, AgeAverage>();
  const total = newAgeSums();
  for (const key of kept) {
    const sums: AgeSums | undefined = byKey.get(key);
    if (sums === undefined) continue;
    out.set(key, ageAverage(sums));
    mergeAgeSums(total, sums);
  }
  // The total row averages the rows shown, like the table's other totals.
  out.set(TOTAL_ROW_ID, ageAverage(total));
  return out;
}

function ageColumns(mode: CompareMode): ExportColumn[] {
  if (mode === "cur") return [{ key: `${AGE_PREFIX}:c`, label: AGE_LABEL, kind: "number", width: 12 }];
  const change: ExportColumn = {
    key: `${AGE_PREFIX}:d`,
    label: "평균 재고기간 증감",
    kind: "delta",
    width: 12,
  };
  if (mode === "delta")
    return [{ key: `${AGE_PREFIX}:c`, label: AGE_LABEL, kind: "number", width: 12 }, change];
  return [
    { key: `${AGE_PREFIX}:p`, label: "전월", kind: "number", group: AGE_LABEL },
    { key: `${AGE_PREFIX}:c`, label: "당월", kind: "number", group: AGE_LABEL },
    { key: `${AGE_PREFIX}:d`, label: "증감", kind: "delta", group: AGE_LABEL },
  ];
}

/**
 * Adds the quantity-weighted average age, and its change against the comparison month, to a status table
 * whose row ids are the keys given by `keyOf`.
 */
export function withAverageAge(
  table: ExportTable,
  curRows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[] | null,
  keyOf: (row: EvaluatedRow) => string,
  mode: CompareMode,
): { table: ExportTable; ages: TableAges } {
  const kept = table.rows.map((r) => r.id);
  const ages: TableAges = {
    cur: agesOf(curRows, keyOf, kept),
    cmp: cmpRows === null ? null : agesOf(cmpRows, keyOf, kept),
  };
  const shownMode: CompareMode = ages.cmp === null ? "cur" : mode;
  // Beside the row's name, as a property of the line rather than one more bucket figure.
  const dims = table.columns.filter((c) => c.key.startsWith("dim:")).length;
  const fill = (row: ExportRow): ExportRow => {
    const cur = oneDecimal(ages.cur.get(row.id)?.months ?? null);
    const prev = ages.cmp === null ? null : oneDecimal(ages.cmp.get(row.id)?.months ?? null);
    const cells: Record<string, ExportCellValue> = { ...row.cells, [`${AGE_PREFIX}:c`]: cur };
    if (shownMode === "full") cells[`${AGE_PREFIX}:p`] = prev;
    if (shownMode !== "cur")
      cells[`${AGE_PREFIX}:d`] = cur === null || prev === null ? null : oneDecimal(cur - prev);
    return { ...row, cells };
  };
  return {
    table: {
      ...table,
      columns: [...table.columns.slice(0, dims), ...ageColumns(shownMode), ...table.columns.slice(dims)],
      rows: table.rows.map(fill),
      ...(table.total === undefined ? {} : { total: fill(table.total) }),
    },
    ages,
  };
}

/** Whether a status-table column is one of the average-age columns. */
export function isAgeColumn(key: string): boolean {
  return key.startsWith(`${AGE_PREFIX}:`);
}
