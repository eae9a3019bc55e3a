import type { LotStore, Settings, StockSnapshot } from "../core";
import type { ItemGroupStore } from "../import";
import { fileTimestamp, buildBackup, type ReportNotes, type RestoreData } from "../storage";

export interface BackupSource {
  settings: Settings;
  lots: LotStore;
  rawSnapshots: Readonly<Record<string, StockSnapshot>>;
  itemGroups: ItemGroupStore;
  reportNotes: ReportNotes;
}

/** The whole data set as the backup file's bytes: compact JSON in UTF-8. */
export function backupBytes(source: BackupSource): Uint8Array {
  const record = buildBackup(source.settings, source.lots, source.rawSnapshots, {
    itemGroups: source.itemGroups,
    reportNotes: source.reportNotes,
  });
  return new TextEncoder().encode(JSON.stringify(record));
}

export function backupFileName(now: Date = new Date()): string {
  return `Kestrova_백업_${fileTimestamp(now)}.json`;
}

/** Plans and memos outlive deleted months, so history alone is worth a backup. */
export function canBackup(monthCount: number, historyCount: number): boolean {
  return monthCount > 0 || historyCount > 0;
}

export function restoreQuestion(data: RestoreData): string {
  return `백업 파일(${data.snapshots.length}개월, 메모/이력 ${data.lots.history.length}건)로 현재 데이터를 모두 교체합니다. 계속할까요?`;
}
