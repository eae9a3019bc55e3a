import {
  cleanRow,
  deletedRows,
  effectiveRows,
  emptyEdits,
  findDuplicate,
  nowIso,
  restoreRowEdit,
  type EditLogEntry,
  type StockSnapshot,
} from "../core";
import { formatNumber } from "../spreadsheet";

/** The refusal of a line whose item, warehouse and Lot another line of the month already has. */
export function duplicateRowMessage(otherQty: number, decimals: number): string {
  return `같은 품명·창고·Lot 행이 이미 있습니다 (수량 ${formatNumber(otherQty, decimals)} kg). 그 행의 수량을 수정하세요.`;
}

/**
 * Deletes the lines in the given order, one log entry each, exactly as deleting them one by one would, but
 * from one pass over the effective rows: a selection of a thousand lines must not derive them a thousand times.
 */
export function deleteRowsEdit<S extends Pick<StockSnapshot, "rows" | "edits">>(
  snapshot: S,
  uids: readonly string[],
): S {
  if (uids.length === 0) return snapshot;
  const byUid = new Map(effectiveRows(snapshot).map((r) => [r.uid, r]));
  const edits = snapshot.edits ?? emptyEdits();
  const gone = new Set(edits.deleted);
  const deleted = [...edits.deleted];
  const entries: EditLogEntry[] = [];
  for (const uid of uids) {
    const row = byUid.get(uid);
    if (row === undefined || gone.has(uid)) continue;
    gone.add(uid);
    deleted.push(uid);
    entries.push({ action: "delete", uid, before: cleanRow(row), at: nowIso() });
  }
  if (entries.length === 0) return snapshot;
  return { ...snapshot, edits: { ...edits, deleted, log: [...edits.log, ...entries] } };
}

/**
 * Restores a deleted line unless the month meanwhile holds a line with its item, warehouse and Lot: two
 * such lines would double the Lot in every total, which the editor refuses everywhere else.
 */
export function restoreRowChecked<S extends Pick<StockSnapshot, "rows" | "edits">>(
  snapshot: S,
  uid: string,
  decimals: number,
): S {
  const row = snapshot.edits?.deleted.includes(uid)
    ? deletedRows(snapshot).find((r) => r.uid === uid)
    : undefined;
  if (row !== undefined) {
    const duplicate = findDuplicate(effectiveRows(snapshot), row, uid);
    if (duplicate !== null) throw new Error(duplicateRowMessage(duplicate.qty, decimals));
  }
  return restoreRowEdit(snapshot, uid);
}
