import {
  effectiveRows,
  type ImportReport,
  type RowEdits,
  type SnapshotMeta,
  type StockSnapshot,
} from "../core";
import type { HostBridge } from "./bridge";
import { INDEX_FILE, isMonth, isRecord, monthFileName, readJson, unreadableFile, writeJson } from "./files";
import { rowsOfTuples, rowToTuple, type RowTuple } from "./rows";

/** A month file's content, keys in their stored order. */
export interface MonthFile {
  v: 1;
  meta: SnapshotMeta;
  rows: RowTuple[];
  importReport: ImportReport | null;
  edits: RowEdits | null;
}

export function metaOf(snapshot: StockSnapshot): SnapshotMeta {
  const rows = effectiveRows(snapshot);
  return {
    month: snapshot.month,
    baseDate: snapshot.baseDate,
    fileName: snapshot.fileName,
    importedAt: snapshot.importedAt,
    hasAmount: snapshot.hasAmount,
    hasItemCode: snapshot.hasItemCode,
    hasUnit: snapshot.hasUnit,
    rowCount: rows.length,
    totalQty: rows.reduce((sum, row) => sum + row.qty, 0),
  };
}

/** Newest month first; months compare as text. */
export function sortIndex(index: readonly SnapshotMeta[]): SnapshotMeta[] {
  return [...index].sort((a, b) => (a.month < b.month ? 1 : a.month > b.month ? -1 : 0));
}

export function monthFileOf(snapshot: StockSnapshot, meta: SnapshotMeta = metaOf(snapshot)): MonthFile {
  return {
    v: 1,
    meta,
    rows: snapshot.rows.map(rowToTuple),
    importReport: snapshot.importReport ?? null,
    edits: snapshot.edits ?? null,
  };
}

/** Writes the month file (no dated backup: months are many and large) and answers its meta. */
export async function writeMonthFile(bridge: HostBridge, snapshot: StockSnapshot): Promise<SnapshotMeta> {
  const name = monthFileName(snapshot.month);
  const meta = metaOf(snapshot);
  await writeJson(bridge, name, monthFileOf(snapshot, meta), "compact", false);
  return meta;
}

export async function writeIndex(
  bridge: HostBridge,
  index: readonly SnapshotMeta[],
): Promise<SnapshotMeta[]> {
  const sorted = sortIndex(index);
  await writeJson(bridge, INDEX_FILE, sorted, 1, true);
  return sorted;
}

export async function loadIndex(bridge: HostBridge): Promise<SnapshotMeta[]> {
  const value = await readJson(bridge, INDEX_FILE);
  if (value === undefined) return [];
  if (!Array.isArray(value) || !value.every((entry) => isRecord(entry) && isMonth(entry.month))) {
    throw unreadableFile(INDEX_FILE);
  }
  return value as SnapshotMeta[];
}

/** A stored month read back as a snapshot: its imported rows, overlay and report. */
export function snapshotOf(meta: SnapshotMeta, record: Record<string, unknown>): StockSnapshot {
  const fileMeta = isRecord(record.meta) ? record.meta : {};
  return {
    ...meta,
    ...(fileMeta as Partial<SnapshotMeta>),
    rows: rowsOfTuples(record.rows as unknown[][]),
    importReport: (record.importReport ?? null) as ImportReport | null,
    edits: (record.edits ?? null) as RowEdits | null,
  };
}

export async function loadSnapshot(bridge: HostBridge, entry: SnapshotMeta): Promise<StockSnapshot | null> {
  const name = monthFileName(entry.month);
  const value = await readJson(bridge, name);
  if (value === undefined) return null;
  if (!isRecord(value) || !Array.isArray(value.rows) || !value.rows.every(Array.isArray)) {
    throw unreadableFile(name);
  }
  return snapshotOf(entry, value);
}

export interface StoredMonths {
  /** The index without months whose file is missing. */
  index: SnapshotMeta[];
  snapshots: Record<string, StockSnapshot>;
}

export async function loadAllSnapshots(bridge: HostBridge): Promise<StoredMonths> {
  const stored = await loadIndex(bridge);
  const index: SnapshotMeta[] = [];
  const snapshots: Record<string, StockSnapshot> = {};
  for (const entry of stored) {
    const snapshot = await loadSnapshot(bridge, entry);
    if (snapshot === null) continue;
    index.push(entry);
    snapshots[entry.month] = snapshot;
  }
  return { index, snapshots };
}

/** Writes the month, then the index that names it; answers the new index. */
export async function saveSnapshot(
  bridge: HostBridge,
  snapshot: StockSnapshot,
  index: readonly SnapshotMeta[],
): Promise<SnapshotMeta[]> {
  const meta = await writeMonthFile(bridge, snapshot);
  return writeIndex(bridge, [...index.filter((entry) => entry.month !== meta.month), meta]);
}

/** Drops the month from the index first, so the index never names a missing file. */
export async function deleteSnapshot(
  bridge: HostBridge,
  month: string,
  index: readonly SnapshotMeta[],
): Promise<SnapshotMeta[]> {
  const name = monthFileName(month);
  const next = await writeIndex(
    bridge,
    index.filter((entry) => entry.month !== month),
  );
  await bridge.remove(name);
  return next;
}
