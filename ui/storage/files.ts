import type { HostBridge } from "./bridge";

export const SETTINGS_FILE = "settings.json";
export const LOTS_FILE = "lots.json";
export const ITEM_GROUPS_FILE = "itemGroups.json";
export const REPORT_NOTES_FILE = "reportNotes.json";
export const INDEX_FILE = "snapshots/index.json";
export const BEFORE_UPDATE_FILE = "before-update.json";

const MONTH = /^\d{4}-(0[1-9]|1[0-2])$/;

export function isMonth(value: unknown): value is string {
  return typeof value === "string" && MONTH.test(value);
}

/**
 * The month file's name. Anything but YYYY-MM is refused: "index" would name the month index itself, and
 * a stray value would scatter files the index never names.
 */
export function monthFileName(month: string): string {
  if (!isMonth(month)) throw new Error(`잘못된 월: ${String(month)}`);
  return `snapshots/${month}.json`;
}

export function unreadableFileMessage(name: string): string {
  return `데이터 파일(${name})을 읽을 수 없습니다. 데이터 폴더의 backups 폴더에서 복구할 수 있습니다.`;
}

export function unreadableFile(name: string, cause?: unknown): Error {
  return new Error(unreadableFileMessage(name), { cause });
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The parsed content of a data file, or undefined when it is missing or empty. Nothing is repaired. */
export async function readJson(bridge: HostBridge, name: string): Promise<unknown> {
  const stored = await bridge.readJson(name);
  if (stored === null) return undefined;
  if ("invalid" in stored) {
    console.error(`${name}: ${stored.invalid}`);
    throw unreadableFile(name, new SyntaxError(stored.invalid));
  }
  return stored.value;
}

export type JsonLayout = "compact" | 1 | 2;

export function writeJson(
  bridge: HostBridge,
  name: string,
  value: unknown,
  layout: JsonLayout,
  backup: boolean,
): Promise<void> {
  const text = layout === "compact" ? JSON.stringify(value) : JSON.stringify(value, null, layout);
  return bridge.writeText(name, text, backup);
}
