import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_SETTINGS, normalizeSettings, setClock, type LotStore, type Settings } from "../core";
import { buildBackup, parseBackup, restoreAll } from "./backup";
import { createMemoryBridge } from "./bridge";
import { loadLots, loadSettings, saveLots, saveSettings } from "./dataFiles";
import {
  PREVIOUS_HISTORY_KINDS,
  previousBackupParts,
  previousHistoryTag,
  previousLotStoreOf,
  previousNormalizeSettings,
} from "./previousLoader";

beforeEach(() => setClock(new Date("2025-04-01T09:30:00.000Z")));
afterEach(() => setClock(null));

const KEY = "원료 A␟230105-01";

/** Settings as this version writes them, with a setting of a parallel change that this one does not know. */
const NEW_SETTINGS = {
  ...normalizeSettings({ layoutVer: 2 }),
  buckets: DEFAULT_SETTINGS.buckets.map((b, i) => ({ ...b, provisionRate: [0, 20, 50, 100][i] })),
  noMovementMonths: 3,
} as Settings;

/** A Lot store as this version writes it: owner and due date on the record, their changes in the history. */
const NEW_LOTS: LotStore = {
  meta: {
    [KEY]: {
      key: KEY,
      itemName: "원료 A",
      lot: "230105-01",
      status: "use",
      owner: "생산팀 1라인",
      dueDate: "2025-03-15",
      updatedAt: "2025-03-20T01:00:00.000Z",
    },
  },
  history: [
    {
      id: "h_1",
      key: KEY,
      kind: "status",
      content: "처리 계획 변경: 미지정 → 사용",
      month: "2025-03",
      createdAt: "2025-03-20T00:00:00.000Z",
      statusFrom: null,
      statusTo: "use",
    },
    {
      id: "h_2",
      key: KEY,
      kind: "status",
      content: "담당 변경: 없음 → 생산팀 1라인",
      month: "2025-03",
      createdAt: "2025-03-20T00:30:00.000Z",
    },
    {
      id: "h_3",
      key: KEY,
      kind: "status",
      content: "일괄 입력 (3월) 기한 변경: 없음 → 2025-03-15",
      month: "2025-03",
      createdAt: "2025-03-20T01:00:00.000Z",
      batch: "bulk_1",
    },
  ],
  batches: [{ id: "bulk_1", at: "2025-03-20T01:00:00.000Z", month: "2025-03", count: 1, before: {} }],
};

async function writtenFiles() {
  const bridge = createMemoryBridge();
  await saveSettings(bridge, NEW_SETTINGS);
  await saveLots(bridge, NEW_LOTS);
  const text = (name: string) => bridge.files.get(name) ?? "";
  return { bridge, settingsText: text("settings.json"), lotsText: text("lots.json") };
}

describe("files written with plan owners, due dates and provision rates", () => {
  it("load in the previous version unchanged: nothing refused, dropped or rewritten", async () => {
    const { settingsText, lotsText } = await writtenFiles();
    const settings = JSON.parse(settingsText);
    const lots = JSON.parse(lotsText);
    expect(previousNormalizeSettings(settings)).toEqual(settings);
    expect(previousLotStoreOf(lots)).toEqual(lots);
  });

  it("carry history that the previous version's Lot panel shows as plan entries", () => {
    for (const entry of NEW_LOTS.history) {
      expect(PREVIOUS_HISTORY_KINDS).toContain(entry.kind);
      expect(previousHistoryTag(entry)).toBe("계획");
    }
    // Only entries with a target status rebuild a past plan; owner and due-date entries never pose as one.
    expect(NEW_LOTS.history.filter((e) => "statusTo" in e).map((e) => e.id)).toEqual(["h_1"]);
  });

  it("load in this version as written, and a backup round trip keeps them", async () => {
    const { bridge } = await writtenFiles();
    expect(await loadSettings(bridge)).toEqual(NEW_SETTINGS);
    expect(await loadLots(bridge)).toEqual(NEW_LOTS);

    const text = JSON.stringify(buildBackup(NEW_SETTINGS, NEW_LOTS, {}));
    expect(previousBackupParts(text)).toEqual(
      JSON.parse(JSON.stringify({ settings: NEW_SETTINGS, lots: NEW_LOTS })),
    );
    const restored = createMemoryBridge();
    await restoreAll(restored, parseBackup(text), []);
    expect(await loadSettings(restored)).toEqual(NEW_SETTINGS);
    expect(await loadLots(restored)).toEqual(NEW_LOTS);
  });

  it("written before them load in this version exactly as in the previous one", async () => {
    const bridge = createMemoryBridge();
    const oldSettings = { ...previousNormalizeSettings({ decimals: 1, layoutVer: 2 }) };
    const oldLots = { meta: { [KEY]: { ...NEW_LOTS.meta[KEY], owner: undefined, dueDate: undefined } } };
    bridge.files.set("settings.json", JSON.stringify(oldSettings));
    bridge.files.set("lots.json", JSON.stringify(oldLots));
    // The only difference: settings added since then come with their defaults.
    expect(await loadSettings(bridge)).toEqual({
      ...previousNormalizeSettings(oldSettings),
      noMovementMonths: 3,
      detailHiddenColumns: [],
    });
    expect(await loadLots(bridge)).toEqual(previousLotStoreOf(JSON.parse(JSON.stringify(oldLots))));
  });
});
