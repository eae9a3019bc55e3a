import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_SETTINGS, effectiveRows, setClock, type SnapshotMeta, type StockSnapshot } from "../core";
import { emptyItemGroups } from "../import";
import { buildBackup, parseBackup, restoreAll, type BackupRecord, type RestoreData } from "./backup";
import { checkBackupSize } from "./backupLimits";
import { createMemoryBridge, type HostBridge, type MemoryBridge } from "./bridge";
import { EMPTY_NOTES } from "./dataFiles";
import { lots, metaFor, row, saveMonths, snapshot } from "./fixtures";
import { loadAllSnapshots } from "./snapshots";

beforeEach(() => setClock(new Date("2025-04-01T09:30:00.000Z")));
afterEach(() => setClock(null));

const NOT_A_BACKUP = "Kestrova 백업 파일이 아닙니다.";

function edited() {
  return snapshot("2025-03", {
    rows: [row({ qty: 10 }), row({ lot: "L2", qty: 20, amount: 0 }), row({ lot: "L3", qty: 30, src: 4 })],
    edits: {
      modified: { o0: row({ qty: 15, uid: "o0" }) },
      deleted: ["o1"],
      added: [row({ lot: "L9", qty: 1, uid: "a1" })],
      log: [
        {
          action: "edit",
          uid: "o0",
          before: row({ qty: 10 }),
          after: row({ qty: 15 }),
          at: "2025-03-29T00:00:00.000Z",
        },
        {
          action: "delete",
          uid: "o1",
          before: row({ lot: "L2", qty: 20, uid: "o1" }),
          at: "2025-03-29T00:00:01.000Z",
        },
        {
          action: "add",
          uid: "a1",
          after: row({ lot: "L9", qty: 1, uid: "a1" }),
          at: "2025-03-29T00:00:02.000Z",
        },
      ],
    },
  });
}

function backupText(fields: Partial<Record<keyof BackupRecord, unknown>> = {}): string {
  return JSON.stringify({
    ...buildBackup(DEFAULT_SETTINGS, lots(), { "2025-03": snapshot("2025-03") }),
    ...fields,
  });
}

describe("buildBackup and parseBackup", () => {
  it("round-trips a month with edits: same effective rows, edit count and log", () => {
    const notes = { v: 1 as const, notes: { "2025-03": { "g1:원료군": "검토" } } };
    const record = buildBackup(DEFAULT_SETTINGS, lots(), { "2025-03": edited() }, { reportNotes: notes });
    expect(record).toMatchObject({ app: "Kestrova", version: 1, exportedAt: "2025-04-01T09:30:00.000Z" });
    expect(record.snapshots[0].meta).toMatchObject({ rowCount: 3, totalQty: 46 });
    expect(Object.keys(record.snapshots[0])).toEqual(["meta", "rows", "importReport", "edits"]);

    const data = parseBackup(JSON.stringify({ ...record, note: "업데이트 전 자동 백업" }));
    const [month] = data.snapshots;
    expect(effectiveRows(month)).toEqual(effectiveRows(edited()));
    expect(month.edits).toEqual(edited().edits);
    expect(month.rows).toEqual(edited().rows);
    expect(data.lots).toEqual(lots());
    expect(data.reportNotes).toEqual(notes);
    expect(data.itemGroups).toEqual(emptyItemGroups());
  });

  it("fills in empty item groups and notes and migrates old settings", () => {
    const old = { ...DEFAULT_SETTINGS, layoutVer: 1, detailColumnOrder: ["qty", "prevQty"] };
    const text = backupText({
      settings: old,
      itemGroups: undefined,
      reportNotes: undefined,
      lots: undefined,
    });
    const data = parseBackup(text);
    expect(data.settings.detailColumnOrder).toEqual(["prevQty", "qty"]);
    expect(data.itemGroups).toEqual(emptyItemGroups());
    expect(data.reportNotes).toEqual(EMPTY_NOTES);
    expect(data.lots).toEqual({ meta: {}, history: [], batches: [] });
  });

  it("keeps the months-without-movement threshold through a round trip and fills it in for an old file", () => {
    const kept = parseBackup(backupText({ settings: { ...DEFAULT_SETTINGS, noMovementMonths: 6 } }));
    expect(kept.settings.noMovementMonths).toBe(6);
    const older: Record<string, unknown> = { ...DEFAULT_SETTINGS };
    delete older.noMovementMonths;
    expect(parseBackup(backupText({ settings: older })).settings).toEqual(DEFAULT_SETTINGS);
  });

  it.each(["{not json", "hello, this is a letter", ""])("says in Korean that %j is no backup", (text) => {
    const failure = (() => {
      try {
        parseBackup(text);
      } catch (error) {
        return error as Error;
      }
    })();
    expect(failure?.message).toBe("Kestrova 백업 파일이 아닙니다. (JSON 형식의 파일이 아닙니다)");
    expect(failure?.cause).toBeInstanceOf(SyntaxError);
  });

  const month = (fields: Record<string, unknown>) => ({
    meta: metaFor("2025-03"),
    rows: [[null, "원료", "L", "W", 1, null, null, null]],
    importReport: null,
    edits: null,
    ...fields,
  });
  it.each([
    ["not a record", "[]"],
    ["another program", backupText({ app: "Other" })],
    ["no app", backupText({ app: undefined })],
    ["snapshots not a list", backupText({ snapshots: {} })],
    ["a month named index", backupText({ snapshots: [month({ meta: metaFor("index") })] })],
    [
      "a month without month",
      backupText({ snapshots: [month({ meta: { ...metaFor("2025-03"), month: undefined } })] }),
    ],
    ["a month 2025-13", backupText({ snapshots: [month({ meta: metaFor("2025-13") })] })],
    ["a month without meta", backupText({ snapshots: [month({ meta: undefined })] })],
    ["rows not a list", backupText({ snapshots: [month({ rows: {} })] })],
    [
      "a row of 7 positions",
      backupText({ snapshots: [month({ rows: [[null, "원료", "L", "W", 1, null, null]] })] }),
    ],
    ["a row that is a record", backupText({ snapshots: [month({ rows: [{ itemName: "원료" }] })] })],
    ["edits of the wrong shape", backupText({ snapshots: [month({ edits: { modified: [] } })] })],
    ["lots not a record", backupText({ lots: [] })],
    ["lots.meta not a record", backupText({ lots: { meta: [] } })],
    ["lots.history not a list", backupText({ lots: { meta: {}, history: "x" } })],
    ["lots.batches not a list", backupText({ lots: { meta: {}, history: [], batches: {} } })],
  ])("rejects %s", (_, text) => {
    expect(() => parseBackup(text)).toThrow(NOT_A_BACKUP);
  });
});

/** Reads back what the data directory now holds through the same loads the program starts with. */
async function onDisk(bridge: HostBridge) {
  const { index, snapshots } = await loadAllSnapshots(bridge);
  return { months: index.map((m) => m.month), snapshots };
}

async function seeded(): Promise<{ bridge: MemoryBridge; index: SnapshotMeta[] }> {
  const bridge = createMemoryBridge({ files: { "settings.json": "{}", "lots.json": "{}" } });
  const index = await saveMonths(bridge, ["2025-01", "2025-02", "2025-03"]);
  bridge.calls.length = 0;
  return { bridge, index };
}

describe("restoreAll", () => {
  const data = (
    snapshots = [snapshot("2025-03", { rows: [row({ qty: 3 })] }), snapshot("2025-04")],
  ): RestoreData => ({
    settings: DEFAULT_SETTINGS,
    lots: lots(),
    itemGroups: emptyItemGroups(),
    reportNotes: EMPTY_NOTES,
    snapshots,
  });

  it("replaces everything: single files with backups, the backup's months, one index, old months gone", async () => {
    const { bridge, index } = await seeded();
    const next = await restoreAll(bridge, data(), index);

    expect(next.map((m) => m.month)).toEqual(["2025-04", "2025-03"]);
    expect(bridge.calls).toEqual([
      { op: "write", name: "settings.json", backup: true },
      { op: "write", name: "lots.json", backup: true },
      { op: "write", name: "itemGroups.json", backup: true },
      { op: "write", name: "reportNotes.json", backup: true },
      { op: "write", name: "snapshots/2025-03.json", backup: false },
      { op: "write", name: "snapshots/2025-04.json", backup: false },
      { op: "write", name: "snapshots/index.json", backup: true },
      { op: "remove", name: "snapshots/2025-02.json" },
      { op: "remove", name: "snapshots/2025-01.json" },
    ]);
    expect(bridge.files.get("settings.json")).toBe(JSON.stringify(DEFAULT_SETTINGS, null, 2));
    expect(bridge.files.get("snapshots/index.json")).toBe(JSON.stringify(next, null, 1));
    const disk = await onDisk(bridge);
    expect(disk.months).toEqual(["2025-04", "2025-03"]);
    expect(disk.snapshots["2025-03"].rows).toEqual([row({ qty: 3 })]);
    expect([...bridge.files.keys()].filter((name) => name.startsWith("snapshots/")).sort()).toEqual([
      "snapshots/2025-03.json",
      "snapshots/2025-04.json",
      "snapshots/index.json",
    ]);
  });

  it("keeps the later record of a month given twice", async () => {
    const { bridge, index } = await seeded();
    const first = snapshot("2025-05", { rows: [row({ qty: 1 })] });
    const later = snapshot("2025-05", { rows: [row({ qty: 2 }), row({ lot: "L2", qty: 2 })] });
    const monthRecord = (s: StockSnapshot) =>
      buildBackup(DEFAULT_SETTINGS, lots(), { [s.month]: s }).snapshots[0];
    const record = {
      ...buildBackup(DEFAULT_SETTINGS, lots(), {}),
      snapshots: [first, later].map(monthRecord),
    };
    const parsed = parseBackup(JSON.stringify(record));
    const next = await restoreAll(bridge, parsed, index);
    expect(next).toHaveLength(1);
    expect(next[0]).toMatchObject({ month: "2025-05", rowCount: 2, totalQty: 4 });
    expect((await onDisk(bridge)).snapshots["2025-05"].rows).toHaveLength(2);
  });

  it("accepts an empty list of months: every month is removed and the index is empty", async () => {
    const { bridge, index } = await seeded();
    const next = await restoreAll(
      bridge,
      parseBackup(JSON.stringify(buildBackup(DEFAULT_SETTINGS, lots(), {}))),
      index,
    );
    expect(next).toEqual([]);
    expect(bridge.files.get("snapshots/index.json")).toBe("[]");
    expect((await onDisk(bridge)).months).toEqual([]);
    expect([...bridge.files.keys()].filter((name) => /\d\.json$/.test(name))).toEqual([]);
  });

  // 4 single files, 2 months, the index, 2 removals: a refusal at each of those steps in turn.
  it.each([1, 2, 3, 4, 5, 6, 7, 8, 9])("loses no month when the host refuses change %i", async (k) => {
    const { bridge, index } = await seeded();
    const before = await onDisk(bridge);
    let changes = 0;
    const refuseKth =
      <A extends unknown[]>(op: (...args: A) => Promise<void>) =>
      (...args: A) =>
        ++changes === k ? Promise.reject<void>("디스크 공간 부족") : op(...args);
    const failing: HostBridge = {
      ...bridge,
      writeText: refuseKth(bridge.writeText),
      remove: refuseKth(bridge.remove),
    };

    await expect(restoreAll(failing, data(), index)).rejects.toBe("디스크 공간 부족");

    const after = await onDisk(bridge);
    if (k <= 7) {
      // The old index still stands, and every month it names can be read.
      expect(after.months).toEqual(before.months);
      expect(Object.keys(after.snapshots).sort()).toEqual(Object.keys(before.snapshots).sort());
    } else {
      // The new index is written: the restored months are all there.
      expect(after.months).toEqual(["2025-04", "2025-03"]);
    }
    const named = JSON.parse(bridge.files.get("snapshots/index.json")!) as SnapshotMeta[];
    for (const entry of named) expect(bridge.files.has(`snapshots/${entry.month}.json`)).toBe(true);
  });
});

describe("backup limits", () => {
  it("refuses a file larger than any backup before it is read, and a deeply nested one before it is parsed", () => {
    expect(() => checkBackupSize(2 * 1024 ** 3)).toThrow("백업 파일이 너무 큽니다: 2,048 MB (최대 256 MB)");
    expect(() => checkBackupSize(40 * 1024 ** 2)).not.toThrow();
    expect(() => parseBackup("[".repeat(100_000) + "]".repeat(100_000))).toThrow(
      "백업 파일의 구조가 너무 깊습니다 (최대 64단계)",
    );
    // Brackets inside texts are data, not structure.
    expect(() => parseBackup(JSON.stringify({ app: "x", memo: "[".repeat(1000) + '\\"{' }))).toThrow(
      "Kestrova 백업 파일이 아닙니다.",
    );
  });
});
