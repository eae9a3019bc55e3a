import { normalizeSettings, type LotStore, type Settings } from "../core";
import { normalizeItemGroups, type ItemGroupStore } from "../import";
import type { HostBridge } from "./bridge";
import {
  isRecord,
  ITEM_GROUPS_FILE,
  LOTS_FILE,
  readJson,
  REPORT_NOTES_FILE,
  SETTINGS_FILE,
  unreadableFile,
  writeJson,
} from "./files";

/** Report comments: month → comment key → text. Only non-blank texts are kept. */
export interface ReportNotes {
  v: 1;
  notes: Record<string, Record<string, string>>;
}

export const EMPTY_NOTES: ReportNotes = Object.freeze({
  v: 1,
  notes: Object.freeze({}) as ReportNotes["notes"],
});

// Keys here are outside text; a null prototype keeps "__proto__" an ordinary key.
const map = <T>() => Object.create(null) as Record<string, T>;

export function normalizeReportNotes(value: unknown): ReportNotes {
  const notes = map<Record<string, string>>();
  const stored = isRecord(value) ? value.notes : undefined;
  if (isRecord(stored)) {
    for (const [month, byKey] of Object.entries(stored)) {
      if (!isRecord(byKey)) continue;
      const kept = map<string>();
      let any = false;
      for (const [key, text] of Object.entries(byKey)) {
        if (typeof text !== "string" || text.trim() === "") continue;
        kept[key] = text;
        any = true;
      }
      if (any) notes[month] = kept;
    }
  }
  return { v: 1, notes };
}

export function emptyLotStore(): LotStore {
  return { meta: {}, history: [], batches: [] };
}

/**
 * The Lot store of a parsed lots.json or backup, or null when its parts have the wrong kind: a history
 * that is not a list would stop every later start, so such a value is refused rather than kept.
 */
export function lotStoreOf(value: unknown): LotStore | null {
  if (value === undefined) return emptyLotStore();
  if (!isRecord(value)) return null;
  const { meta, history, batches } = value;
  if (meta !== undefined && !isRecord(meta)) return null;
  if (history !== undefined && !Array.isArray(history)) return null;
  if (batches !== undefined && !Array.isArray(batches)) return null;
  return {
    meta: (meta ?? {}) as LotStore["meta"],
    history: (history ?? []) as LotStore["history"],
    batches: (batches ?? []) as LotStore["batches"],
  };
}

export async function loadSettings(bridge: HostBridge): Promise<Settings> {
  return normalizeSettings(await readJson(bridge, SETTINGS_FILE));
}

export function saveSettings(bridge: HostBridge, settings: Settings): Promise<void> {
  return writeJson(bridge, SETTINGS_FILE, settings, 2, true);
}

export async function loadLots(bridge: HostBridge): Promise<LotStore> {
  const store = lotStoreOf(await readJson(bridge, LOTS_FILE));
  if (store === null) throw unreadableFile(LOTS_FILE);
  return store;
}

export function saveLots(bridge: HostBridge, lots: LotStore): Promise<void> {
  return writeJson(bridge, LOTS_FILE, lots, "compact", true);
}

export async function loadItemGroups(bridge: HostBridge): Promise<ItemGroupStore> {
  return normalizeItemGroups(await readJson(bridge, ITEM_GROUPS_FILE));
}

export function saveItemGroups(bridge: HostBridge, store: ItemGroupStore): Promise<void> {
  return writeJson(bridge, ITEM_GROUPS_FILE, store, "compact", true);
}

export async function loadReportNotes(bridge: HostBridge): Promise<ReportNotes> {
  const value = await readJson(bridge, REPORT_NOTES_FILE);
  return value === undefined ? EMPTY_NOTES : normalizeReportNotes(value);
}

export function saveReportNotes(bridge: HostBridge, notes: ReportNotes): Promise<void> {
  return writeJson(bridge, REPORT_NOTES_FILE, notes, "compact", true);
}
