import { afterEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_SETTINGS } from "../core";
import { createMemoryBridge } from "./bridge";
import {
  EMPTY_NOTES,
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
import { lots } from "./fixtures";

const unreadable = (name: string) =>
  `데이터 파일(${name})을 읽을 수 없습니다. 데이터 폴더의 backups 폴더에서 복구할 수 있습니다.`;

afterEach(() => vi.restoreAllMocks());

describe("single data files", () => {
  it("gives the defaults for missing or empty files", async () => {
    const bridge = createMemoryBridge({ files: { "lots.json": "" } });
    await expect(loadSettings(bridge)).resolves.toEqual(DEFAULT_SETTINGS);
    await expect(loadLots(bridge)).resolves.toEqual({ meta: {}, history: [], batches: [] });
    await expect(loadItemGroups(bridge)).resolves.toEqual({ v: 1, items: {} });
    await expect(loadReportNotes(bridge)).resolves.toEqual(EMPTY_NOTES);
    expect(bridge.calls.every((call) => call.op === "read")).toBe(true);
  });

  it("writes each file in its layout with the host's dated backup", async () => {
    const bridge = createMemoryBridge();
    const notes = { v: 1 as const, notes: { "2025-03": { "g1:원료군": "소진 예정" } } };
    const groups = {
      v: 1 as const,
      items: { "원료 a": { name: "원료 A", g1: "원료군", g2: "", updatedAt: "" } },
    };
    await saveSettings(bridge, DEFAULT_SETTINGS);
    await saveLots(bridge, lots());
    await saveItemGroups(bridge, groups);
    await saveReportNotes(bridge, notes);

    expect(bridge.files.get("settings.json")).toBe(JSON.stringify(DEFAULT_SETTINGS, null, 2));
    expect(bridge.files.get("lots.json")).toBe(JSON.stringify(lots()));
    expect(bridge.files.get("itemGroups.json")).toBe(JSON.stringify(groups));
    expect(bridge.files.get("reportNotes.json")).toBe(
      '{"v":1,"notes":{"2025-03":{"g1:원료군":"소진 예정"}}}',
    );
    expect(bridge.calls.every((call) => call.op === "write" && call.backup)).toBe(true);

    await expect(loadLots(bridge)).resolves.toEqual(lots());
    await expect(loadReportNotes(bridge)).resolves.toEqual(notes);
    await expect(loadItemGroups(bridge)).resolves.toEqual(groups);
  });

  it("migrates the column order of settings written by an older layout", async () => {
    const old = {
      ...DEFAULT_SETTINGS,
      layoutVer: 1,
      detailColumnOrder: ["bucket", "prevBucket", "qty", "prevQty"],
    };
    const bridge = createMemoryBridge({ files: { "settings.json": JSON.stringify(old) } });
    const settings = await loadSettings(bridge);
    expect(settings.detailColumnOrder).toEqual(["prevBucket", "bucket", "prevQty", "qty"]);
    expect(settings.layoutVer).toBe(2);
  });

  it("loads a lots.json of an older version without batches", async () => {
    const { meta, history } = lots();
    const bridge = createMemoryBridge({ files: { "lots.json": JSON.stringify({ meta, history }) } });
    await expect(loadLots(bridge)).resolves.toEqual({ meta, history, batches: [] });
  });

  it.each([
    ["settings.json", '{"buckets": [', loadSettings, true],
    ["lots.json", "{meta:{}}", loadLots, true],
    ["lots.json", '{"meta":{},"history":{"0":"x"}}', loadLots, false],
    ["lots.json", "[]", loadLots, false],
    ["itemGroups.json", "{", loadItemGroups, true],
    ["reportNotes.json", "nul", loadReportNotes, true],
  ])("stops on an unreadable %s (%s) and changes nothing", async (name, content, load, parseError) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const bridge = createMemoryBridge({ files: { [name]: content } });
    await expect(load(bridge)).rejects.toThrow(unreadable(name));
    expect(bridge.files.get(name)).toBe(content);
    expect(bridge.calls.filter((call) => call.op !== "read")).toEqual([]);
    if (parseError) expect(log).toHaveBeenCalledWith(expect.stringContaining(name));
  });

  it("passes a host failure through", async () => {
    const bridge = createMemoryBridge({
      overrides: { readText: () => Promise.reject("settings.json 읽기 실패: Permission denied") },
    });
    await expect(loadSettings(bridge)).rejects.toBe("settings.json 읽기 실패: Permission denied");
  });
});

describe("normalizeReportNotes", () => {
  it("keeps only non-blank texts, untrimmed, and drops empty months", () => {
    expect(
      normalizeReportNotes({
        v: 7,
        notes: {
          "2025-01": { "g1:A": "  메모  ", "g1:B": "   ", "g1:C": 3 },
          "2025-02": { "g1:A": "" },
          "2025-03": "텍스트",
          "2025-04": null,
        },
      }),
    ).toEqual({ v: 1, notes: { "2025-01": { "g1:A": "  메모  " } } });
  });

  it.each([undefined, null, [], "x", { notes: [] }])("gives empty notes for %o", (value) => {
    expect(normalizeReportNotes(value)).toEqual(EMPTY_NOTES);
  });
});
