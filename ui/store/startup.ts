import type { SnapshotMeta, StockSnapshot } from "../core";
import {
  loadAllSnapshots,
  loadIndex,
  loadItemGroups,
  loadLots,
  loadReportNotes,
  loadSettings,
  loadSnapshot,
  type HostBridge,
} from "../storage";
import type { StoreState } from "./types";

export type LoadedData = Pick<
  StoreState,
  "settings" | "lots" | "itemGroups" | "reportNotes" | "index" | "rawSnapshots"
>;

export interface FirstScreenData extends LoadedData {
  /** Stored months not read yet: neither the current nor the comparison month. */
  pending: SnapshotMeta[];
}

/** The latest month before `month` in the index. */
export function defaultCmpMonth(index: readonly SnapshotMeta[], month: string | null): string | null {
  if (month === null) return null;
  let best: string | null = null;
  for (const entry of index)
    if (entry.month < month && (best === null || entry.month > best)) best = entry.month;
  return best;
}

/** Every data file at once. */
export async function loadEverything(bridge: HostBridge): Promise<LoadedData> {
  const [settings, lots, months, itemGroups, reportNotes] = await Promise.all([
    loadSettings(bridge),
    loadLots(bridge),
    loadAllSnapshots(bridge),
    loadItemGroups(bridge),
    loadReportNotes(bridge),
  ]);
  return { settings, lots, itemGroups, reportNotes, index: months.index, rawSnapshots: months.snapshots };
}

/**
 * What the first screen needs: the small files, the month index and the current and comparison months.
 * The other months are left for `loadPendingMonths`. Should either of the two months be missing, the
 * choice of months depends on which files exist, so every month is read now as before.
 */
export async function loadFirstScreen(bridge: HostBridge): Promise<FirstScreenData> {
  const [settings, lots, index, itemGroups, reportNotes] = await Promise.all([
    loadSettings(bridge),
    loadLots(bridge),
    loadIndex(bridge),
    loadItemGroups(bridge),
    loadReportNotes(bridge),
  ]);
  const small = { settings, lots, itemGroups, reportNotes };
  const cur = index[0];
  if (cur === undefined) return { ...small, index, rawSnapshots: {}, pending: [] };
  const cmpMonth = defaultCmpMonth(index, cur.month);
  const cmp = index.find((e) => e.month === cmpMonth);
  const [curSnap, cmpSnap] = await Promise.all([
    loadSnapshot(bridge, cur),
    cmp === undefined ? null : loadSnapshot(bridge, cmp),
  ]);
  if (curSnap === null || (cmp !== undefined && cmpSnap === null))
    return { ...(await loadEverything(bridge)), pending: [] };
  const rawSnapshots: Record<string, StockSnapshot> = { [cur.month]: curSnap };
  if (cmp !== undefined && cmpSnap !== null) rawSnapshots[cmp.month] = cmpSnap;
  return { ...small, index, rawSnapshots, pending: index.filter((e) => !(e.month in rawSnapshots)) };
}

export interface PendingMonths {
  snapshots: Record<string, StockSnapshot>;
  /** Months in the index whose file is missing. */
  missing: string[];
}

/** Reads the remaining months one after another, so the page stays responsive between files. */
export async function loadPendingMonths(
  bridge: HostBridge,
  pending: readonly SnapshotMeta[],
): Promise<PendingMonths> {
  const snapshots: Record<string, StockSnapshot> = {};
  const missing: string[] = [];
  for (const entry of pending) {
    const snapshot = await loadSnapshot(bridge, entry);
    if (snapshot === null) missing.push(entry.month);
    else snapshots[entry.month] = snapshot;
  }
  return { snapshots, missing };
}

function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * Resolves once the page has had the chance to draw what is in memory now. Reads through the browser
 * preview's storage finish without ever leaving the current task, so without this the first screen would
 * wait for every month.
 */
export function afterPaint(): Promise<void> {
  if (typeof requestAnimationFrame !== "function") return nextTask();
  return new Promise((resolve) => requestAnimationFrame(() => void nextTask().then(resolve)));
}

/** The performance marks the page sets as it starts; the start-up benchmarks read them. */
export const STARTUP_MARKS = {
  /** The small files, the index and the current and comparison months are read and parsed. */
  firstFilesRead: "kestrova:first-files-read",
  /** The first page has been drawn. */
  firstPage: "kestrova:first-page",
  /** Every stored month is in memory. */
  allMonths: "kestrova:all-months",
} as const;

export function markStartup(name: string): void {
  if (typeof performance !== "undefined" && typeof performance.mark === "function") performance.mark(name);
}
