import type { DetailView, EvaluatedRow, LotIssue, StockRow } from "../core";
import { lotIssueKindInfo } from "../core";
import { formatNumber } from "../spreadsheet";
import { type ExportCellValue, type ExportColumn, BLANK_ITEM_LABEL } from "../tables";
import type { LotRow } from "../store";

export interface SelectionTargets {
  /** One entry per selected record, also one that the filters hide; a Lot may repeat. */
  lots: LotRow[];
  /** The current lines of the selected records that can be deleted (row view only). */
  uids: string[];
}

type KeyedRow = Pick<EvaluatedRow, "uid" | "rowKey" | "lotKey" | "itemName" | "lot">;

function firstByKey(rows: readonly KeyedRow[], key: (r: KeyedRow) => string): Map<string, KeyedRow> {
  const out = new Map<string, KeyedRow>();
  for (const r of rows) {
    const k = key(r);
    if (!out.has(k)) out.set(k, r);
  }
  return out;
}

/**
 * What a bulk action acts on. Record ids are `rowKey`s in row view and `lotKey`s in Lot view, so the
 * representative line is found from the rows directly, whatever the filters currently list.
 */
export function selectionTargets(
  selection: ReadonlySet<string>,
  view: DetailView,
  curRows: readonly KeyedRow[],
  cmpRows: readonly KeyedRow[] | null,
): SelectionTargets {
  const lots: LotRow[] = [];
  const uids: string[] = [];
  if (selection.size === 0) return { lots, uids };
  const key = view === "row" ? (r: KeyedRow) => r.rowKey : (r: KeyedRow) => r.lotKey;
  const cur = firstByKey(curRows, key);
  const prev = firstByKey(cmpRows ?? [], key);
  for (const id of selection) {
    const line = cur.get(id);
    const rep = line ?? prev.get(id);
    if (rep === undefined) continue;
    lots.push({ lotKey: rep.lotKey, itemName: rep.itemName, lot: rep.lot });
    if (view === "row" && line !== undefined) uids.push(line.uid);
  }
  return { lots, uids };
}

export function deleteQuestion(count: number, monthText: string): string {
  return `${count}개 행을 ${monthText} 데이터에서 삭제할까요?\n(삭제한 행은 아래 '삭제한 행'에서 복원할 수 있습니다)`;
}

/** The bulk reason toast; a cleared reason reads "미입력으로". */
export function bulkReasonToast(count: number, reasonName: string | null): string {
  const target = reasonName === null ? "미입력으로" : `'${reasonName}'(으)로`;
  return `${count}건의 사유를 ${target} 변경했습니다.`;
}

/** The tooltip of the "수정" tag: the imported values, the quantity in the display unit. */
export function editedTooltip(imported: StockRow, qtyScale: number, decimals: number, unit: string): string {
  const name = imported.itemName === "" ? BLANK_ITEM_LABEL : imported.itemName;
  const qty = formatNumber(imported.qty * qtyScale, decimals);
  return `원본: ${name} / ${imported.warehouse} / ${imported.lot} / 수량 ${qty} ${unit}`;
}

export function issuesByUid(checks: readonly LotIssue[]): Map<string, LotIssue[]> {
  const out = new Map<string, LotIssue[]>();
  for (const issue of checks) {
    const list = out.get(issue.row.uid);
    if (list === undefined) out.set(issue.row.uid, [issue]);
    else list.push(issue);
  }
  return out;
}

/** The "⚠" tag's tooltip: every issue label of the line, or null when none of them is a warning. */
export function warningTagTitle(issues: readonly LotIssue[] | undefined): string | null {
  if (issues === undefined) return null;
  const infos = issues.map((i) => lotIssueKindInfo(i.kind));
  if (!infos.some((i) => i.level === "warn")) return null;
  return infos.map((i) => i.label).join(", ");
}

/**
 * The width, as a CSS length, that the total row's count text may take: its own column and every column
 * right of it up to the first one with a total. Widths follow the table's own measure of columns.
 */
export function totalLabelWidth(
  columns: readonly Pick<ExportColumn, "key" | "width" | "kind">[],
  totals: Record<string, ExportCellValue>,
): string {
  let chars = 0;
  let count = 0;
  for (const [i, c] of columns.entries()) {
    const value = totals[c.key];
    if (i > 0 && value !== undefined && value !== null && value !== "") break;
    chars += c.width ?? (c.kind === "text" ? 16 : 12);
    count++;
  }
  // Each column adds 18px of padding and border; the label sits inside the first cell's 16px of padding.
  return `calc(${chars}ch + ${count * 18 - 16}px)`;
}
