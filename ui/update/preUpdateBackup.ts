import type { Settings } from "../core";
import type { AppStore } from "../store";
import { buildBackup, parseBackup, type HostBridge, type UpdateInfo } from "../storage";
import type { UpdateMode } from "./updateState";

export const BEFORE_UPDATE_FILE = "before-update.json";

/** The store members the automatic backup and the steps before an installation use. */
export type UpdateDataStore = Pick<
  AppStore,
  "settings" | "saveSettings" | "queueTask" | "whenIdle" | "bridge"
>;

export function preUpdateNote(
  mode: UpdateMode,
  info: Pick<UpdateInfo, "version" | "currentVersion">,
): string {
  const step = mode === "rollback" ? "되돌리기" : "업데이트";
  return `v${info.currentVersion} → v${info.version} ${step} 직전`;
}

/**
 * Writes all data into the automatic backup as a task of the write queue, so it holds every change queued
 * before it. `settings`, when given, replaces the store's settings in the record.
 */
export function writePreUpdateBackup(
  store: Pick<AppStore, "queueTask" | "bridge">,
  note: string,
  settings?: Settings,
): Promise<void> {
  return store.queueTask(async (state) => {
    const record = buildBackup(settings ?? state.settings, state.lots, state.rawSnapshots, {
      itemGroups: state.itemGroups,
      reportNotes: state.reportNotes,
    });
    await store.bridge.writeText(BEFORE_UPDATE_FILE, JSON.stringify({ ...record, note }), true);
  });
}

/**
 * The steps the dialog's main button runs before installing: the skip setting of its mode, the automatic
 * backup with the settings as they stood when the dialog was shown, then a wait until every queued write is
 * on disk, because the installation ends the program.
 */
export function beforeInstallFor(
  store: UpdateDataStore,
  mode: UpdateMode,
  info: UpdateInfo,
  shownSettings: Settings,
): () => Promise<void> {
  return async () => {
    if (mode === "rollback") {
      await store.saveSettings({ ...store.settings, skipVersion: info.currentVersion });
    } else if (store.settings.skipVersion !== null) {
      await store.saveSettings({ ...store.settings, skipVersion: null });
    }
    await writePreUpdateBackup(store, preUpdateNote(mode, info), shownSettings);
    await store.whenIdle();
  };
}

/** The automatic backup as the settings card shows it. */
export interface AutoBackup {
  exportedAt: string;
  note: string;
  text: string;
}

/** The automatic backup, or null when there is none or it cannot be restored. */
export async function readAutoBackup(bridge: HostBridge): Promise<AutoBackup | null> {
  try {
    const text = await bridge.readText(BEFORE_UPDATE_FILE);
    if (text === null) return null;
    parseBackup(text);
    const data = JSON.parse(text) as { exportedAt?: unknown; note?: unknown };
    if (typeof data.exportedAt !== "string") return null;
    return { exportedAt: data.exportedAt, note: typeof data.note === "string" ? data.note : "", text };
  } catch {
    return null;
  }
}
