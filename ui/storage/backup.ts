import {
  assignUids,
  normalizeSettings,
  nowIso,
  type ImportReport,
  type LotStore,
  type RowEdits,
  type Settings,
  type SnapshotMeta,
  type StockSnapshot,
} from "../core";
import { emptyItemGroups, normalizeItemGroups, type ItemGroupStore } from "../import";
import type { HostBridge } from "./bridge";
import {
  EMPTY_NOTES,
  lotStoreOf,
  normalizeReportNotes,
  saveItemGroups,
  saveLots,
  saveReportNotes,
  saveSettings,
  type ReportNotes,
} from "./dataFiles";
import { checkBackupDepth, checkBackupSize } from "./backupLimits";
import { isMonth, isRecord, monthFileName } from "./files";
import { isRowTuple, tupleToRow, type RowTuple } from "./rows";
import { monthFileOf, writeIndex, writeMonthFile } from "./snapshots";

export const BACKUP_APP = "Kestrova";
export const NOT_A_BACKUP = "Kestrova 백업 파일이 아닙니다.";
const NOT_JSON_BACKUP = `${NOT_A_BACKUP} (JSON 형식의 파일이 아닙니다)`;

/** One month in a backup: the month file without its `v`. */
export interface BackupMonth {
  meta: SnapshotMeta;
  rows: RowTuple[];
  importReport: ImportReport | null;
  edits: RowEdits | null;
}

export interface BackupRecord {
  app: typeof BACKUP_APP;
  version: 1;
  exportedAt: string;
  settings: Settings;
  lots: LotStore;
  itemGroups: ItemGroupStore;
  reportNotes: ReportNotes;
  snapshots: BackupMonth[];
  /** Only on the record written before a program update. */
  note?: string;
}

/** What a backup file restores. */
export interface RestoreData {
  settings: Settings;
  lots: LotStore;
  itemGroups: ItemGroupStore;
  reportNotes: ReportNotes;
  snapshots: StockSnapshot[];
}

export function buildBackup(
  settings: Settings,
  lots: LotStore,
  snapshots: Readonly<Record<string, StockSnapshot>>,
  extra: { itemGroups?: ItemGroupStore; reportNotes?: ReportNotes } = {},
): BackupRecord {
  return {
    app: BACKUP_APP,
    version: 1,
    exportedAt: nowIso(),
    settings,
    lots,
    itemGroups: extra.itemGroups ?? emptyItemGroups(),
    reportNotes: extra.reportNotes ?? EMPTY_NOTES,
    // Imported rows and overlay travel apart, so edits, their count and their log come back as they were.
    snapshots: Object.values(snapshots).map((snapshot) => {
      const { meta, rows, importReport, edits } = monthFileOf(snapshot);
      return { meta, rows, importReport, edits };
    }),
  };
}

const optionalRecord = (value: unknown) => value === undefined || value === null || isRecord(value);

function isEdits(value: unknown): boolean {
  if (value === undefined || value === null) return true;
  return (
    isRecord(value) &&
    isRecord(value.modified) &&
    Array.isArray(value.deleted) &&
    Array.isArray(value.added) &&
    Array.isArray(value.log)
  );
}

/**
 * A month record that can be written and read back safely: its month names a month file (never the index,
 * never "undefined"), and its rows and overlay have the shapes every later start relies on.
 */
function isBackupMonth(value: unknown): value is Record<string, unknown> & { meta: SnapshotMeta } {
  return (
    isRecord(value) &&
    isRecord(value.meta) &&
    isMonth(value.meta.month) &&
    Array.isArray(value.rows) &&
    value.rows.every(isRowTuple) &&
    optionalRecord(value.importReport) &&
    isEdits(value.edits)
  );
}

/** The parser's own words stay as the cause: the user reads what the file is not. */
function parseJsonText(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch (error) {
    throw new Error(NOT_JSON_BACKUP, { cause: error });
  }
}

/** Reads a backup file; fails before anything is written when it is not JSON or not a backup of ours. */
export function parseBackup(text: string): RestoreData {
  checkBackupSize(text.length);
  checkBackupDepth(text);
  const data = parseJsonText(text);
  if (!isRecord(data) || data.app !== BACKUP_APP || !Array.isArray(data.snapshots)) {
    throw new Error(NOT_A_BACKUP);
  }
  const lots = lotStoreOf(data.lots);
  if (lots === null || !data.snapshots.every(isBackupMonth)) throw new Error(NOT_A_BACKUP);

  return {
    settings: normalizeSettings(data.settings),
    lots,
    itemGroups: normalizeItemGroups(data.itemGroups),
    reportNotes: normalizeReportNotes(data.reportNotes),
    snapshots: data.snapshots.map((month) => ({
      ...month.meta,
      rows: assignUids((month.rows as unknown[][]).map(tupleToRow)),
      importReport: (month.importReport ?? null) as ImportReport | null,
      edits: (month.edits ?? null) as RowEdits | null,
    })),
  };
}

/**
 * Replaces all data with the restore data and answers the new index.
 *
 * Month files keep no dated copies, so nothing is removed until the new index is on disk: the single files
 * first, then every month of the backup, then the index once, and only then the months the backup lacks.
 * A failure at any step leaves every month the on-disk index names on disk.
 */
export async function restoreAll(
  bridge: HostBridge,
  data: RestoreData,
  currentIndex: readonly SnapshotMeta[],
): Promise<SnapshotMeta[]> {
  // A later record of the same month wins.
  const months = new Map<string, StockSnapshot>();
  for (const snapshot of data.snapshots) {
    monthFileName(snapshot.month);
    months.set(snapshot.month, snapshot);
  }

  await saveSettings(bridge, data.settings);
  await saveLots(bridge, data.lots);
  await saveItemGroups(bridge, data.itemGroups);
  await saveReportNotes(bridge, data.reportNotes);

  const metas: SnapshotMeta[] = [];
  for (const snapshot of months.values()) metas.push(await writeMonthFile(bridge, snapshot));
  const index = await writeIndex(bridge, metas);

  for (const entry of currentIndex) {
    if (!months.has(entry.month)) await bridge.remove(monthFileName(entry.month));
  }
  return index;
}
