export * from "./bridge";
export {
  EMPTY_NOTES,
  emptyLotStore,
  loadItemGroups,
  loadLots,
  loadReportNotes,
  loadSettings,
  normalizeReportNotes,
  saveItemGroups,
  saveLots,
  saveReportNotes,
  saveSettings,
} from "./dataFiles";
export type { ReportNotes } from "./dataFiles";
export {
  deleteSnapshot,
  loadAllSnapshots,
  loadIndex,
  loadSnapshot,
  metaOf,
  saveSnapshot,
  sortIndex,
} from "./snapshots";
export type { MonthFile, StoredMonths } from "./snapshots";
export { buildBackup, NOT_A_BACKUP, parseBackup, restoreAll } from "./backup";
export { checkBackupSize, MAX_BACKUP_BYTES } from "./backupLimits";
export type { BackupMonth, BackupRecord, RestoreData } from "./backup";
export {
  BEFORE_UPDATE_FILE,
  INDEX_FILE,
  ITEM_GROUPS_FILE,
  LOTS_FILE,
  monthFileName,
  REPORT_NOTES_FILE,
  SETTINGS_FILE,
  unreadableFileMessage,
} from "./files";
export { rowToTuple, tupleToRow } from "./rows";
export type { RowTuple } from "./rows";
export { errorMessage, fileTimestamp } from "./naming";
