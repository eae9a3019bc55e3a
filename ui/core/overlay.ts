import { makeRowKey } from "./ageing";
import { nowIso, nowMillis } from "./clock";
import type { EditLogEntry, RawStockRow, RowEdits, StockRow, StockSnapshot } from "./types";

type Overlaid = Pick<StockSnapshot, "rows" | "edits">;

/** Gives every row without a uid the uid of its position ("o0", "o1", …). */
export function assignUids(rows: readonly RawStockRow[]): StockRow[] {
  let changed = false;
  const out = rows.map((r, i) => {
    if (r.uid) return r as StockRow;
    changed = true;
    return { ...r, uid: `o${i}` };
  });
  return changed ? out : (rows as StockRow[]);
}

export function emptyEdits(): RowEdits {
  return { modified: {}, deleted: [], added: [], log: [] };
}

/** The form in which rows enter the overlay and its log: known fields only, empty optionals left out. */
export function cleanRow(row: Partial<RawStockRow>): StockRow {
  const out: RawStockRow = {
    itemName: row.itemName ?? "",
    lot: row.lot ?? "",
    warehouse: row.warehouse ?? "",
    qty: row.qty as number,
  };
  if (row.itemCode) out.itemCode = row.itemCode;
  if (row.unit) out.unit = row.unit;
  if (typeof row.amount === "number") out.amount = row.amount;
  if (row.src != null) out.src = row.src;
  if (row.uid) out.uid = row.uid;
  return out as StockRow;
}

export function sameRow(a: Partial<RawStockRow>, b: Partial<RawStockRow>): boolean {
  return (
    a.itemName === b.itemName &&
    a.lot === b.lot &&
    a.warehouse === b.warehouse &&
    a.qty === b.qty &&
    (a.itemCode ?? "") === (b.itemCode ?? "") &&
    (a.unit ?? "") === (b.unit ?? "") &&
    (a.amount ?? null) === (b.amount ?? null)
  );
}

function withIdentity(row: StockRow, imported: StockRow): StockRow {
  const out: StockRow = { ...row, uid: imported.uid };
  if (imported.src !== undefined) out.src = imported.src;
  else delete out.src;
  return out;
}

export function effectiveRows(snapshot: Overlaid): StockRow[] {
  const rows = assignUids(snapshot.rows);
  const edits = snapshot.edits;
  if (!edits) return rows;
  const deleted = new Set(edits.deleted);
  const out: StockRow[] = [];
  for (const r of rows) {
    if (deleted.has(r.uid)) continue;
    const m = Object.prototype.hasOwnProperty.call(edits.modified, r.uid) ? edits.modified[r.uid] : undefined;
    out.push(m ? withIdentity(m, r) : r);
  }
  for (const a of edits.added) if (!deleted.has(a.uid)) out.push(a);
  return out;
}

export function editStateOf(snapshot: Overlaid, uid: string): "added" | "modified" | null {
  const edits = snapshot.edits;
  if (!edits) return null;
  if (edits.added.some((a) => a.uid === uid)) return "added";
  if (Object.prototype.hasOwnProperty.call(edits.modified, uid)) return "modified";
  return null;
}

const IMPORTED_UID = /^o(0|[1-9]\d*)$/;

export function importedRow(snapshot: Overlaid, uid: string): StockRow | null {
  const m = IMPORTED_UID.exec(uid);
  if (!m) return null;
  const row = snapshot.rows[Number(m[1])];
  return row ? { ...row, uid } : null;
}

/** Every uid's current row, deleted or not. */
function currentRowsByUid(snapshot: Overlaid, edits: RowEdits): Map<string, StockRow> {
  const byUid = new Map<string, StockRow>();
  for (const r of assignUids(snapshot.rows)) {
    const m = Object.prototype.hasOwnProperty.call(edits.modified, r.uid) ? edits.modified[r.uid] : undefined;
    byUid.set(r.uid, m ? withIdentity(m, r) : r);
  }
  for (const a of edits.added) byUid.set(a.uid, a);
  return byUid;
}

export function deletedRows(snapshot: Overlaid): StockRow[] {
  const edits = snapshot.edits;
  if (!edits || edits.deleted.length === 0) return [];
  const byUid = currentRowsByUid(snapshot, edits);
  const out: StockRow[] = [];
  for (const uid of edits.deleted) {
    const r = byUid.get(uid);
    if (r) out.push(r);
  }
  return out;
}

export function findDuplicate(
  rows: readonly StockRow[],
  row: Pick<StockRow, "itemName" | "lot" | "warehouse">,
  exceptUid?: string | null,
): StockRow | null {
  const key = makeRowKey(row);
  for (const r of rows) if (r.uid !== exceptUid && makeRowKey(r) === key) return r;
  return null;
}

function newAddedUid(): string {
  let tail = "";
  for (let i = 0; i < 4; i++) tail += Math.floor(Math.random() * 36).toString(36);
  return `a${nowMillis().toString(36)}${tail}`;
}

function logEntry(entry: Omit<EditLogEntry, "at">): EditLogEntry {
  return { ...entry, at: nowIso() };
}

export function addRowEdit<S extends Overlaid>(snapshot: S, row: RawStockRow): S {
  const edits = snapshot.edits ?? emptyEdits();
  const uid = newAddedUid();
  const clean = cleanRow({ ...row, src: undefined, uid });
  return {
    ...snapshot,
    edits: {
      ...edits,
      added: [...edits.added, clean],
      log: [...edits.log, logEntry({ action: "add", uid, after: clean })],
    },
  };
}

export function editRowEdit<S extends Overlaid>(snapshot: S, uid: string, values: RawStockRow): S {
  const current = effectiveRows(snapshot).find((r) => r.uid === uid);
  if (!current) return snapshot;
  const next = cleanRow({ ...values, uid, src: current.src });
  if (sameRow(current, next)) return snapshot;
  const edits = snapshot.edits ?? emptyEdits();
  let { modified, added } = edits;
  if (added.some((a) => a.uid === uid)) {
    added = added.map((a) => (a.uid === uid ? next : a));
  } else {
    const imported = importedRow(snapshot, uid);
    modified = { ...modified };
    if (imported && sameRow(imported, next)) delete modified[uid];
    else modified[uid] = next;
  }
  const entry = logEntry({ action: "edit", uid, before: cleanRow(current), after: next });
  return { ...snapshot, edits: { ...edits, modified, added, log: [...edits.log, entry] } };
}

export function deleteRowEdit<S extends Overlaid>(snapshot: S, uid: string): S {
  const current = effectiveRows(snapshot).find((r) => r.uid === uid);
  if (!current) return snapshot;
  const edits = snapshot.edits ?? emptyEdits();
  if (edits.deleted.includes(uid)) return snapshot;
  const entry = logEntry({ action: "delete", uid, before: cleanRow(current) });
  return { ...snapshot, edits: { ...edits, deleted: [...edits.deleted, uid], log: [...edits.log, entry] } };
}

export function restoreRowEdit<S extends Overlaid>(snapshot: S, uid: string): S {
  const edits = snapshot.edits;
  if (!edits || !edits.deleted.includes(uid)) return snapshot;
  const row = currentRowsByUid(snapshot, edits).get(uid);
  const entry = logEntry(row ? { action: "restore", uid, after: cleanRow(row) } : { action: "restore", uid });
  return {
    ...snapshot,
    edits: { ...edits, deleted: edits.deleted.filter((d) => d !== uid), log: [...edits.log, entry] },
  };
}

export function editCount(snapshot: Pick<StockSnapshot, "edits">): number {
  const edits = snapshot.edits;
  if (!edits) return 0;
  return Object.keys(edits.modified).length + edits.added.length + edits.deleted.length;
}
