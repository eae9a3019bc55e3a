import { describe, expect, it, vi } from "vitest";
import { createMemoryBridge } from "./bridge";
import { metaFor, row, saveMonths, snapshot } from "./fixtures";
import { deleteSnapshot, loadAllSnapshots, loadIndex, loadSnapshot, metaOf, saveSnapshot } from "./snapshots";

const months = (index: { month: string }[]) => index.map((entry) => entry.month);

describe("month files", () => {
  it("writes the month file compact with keys in order and no backup, then the sorted index", async () => {
    const bridge = createMemoryBridge();
    const march = snapshot("2025-03", {
      rows: [row({ itemCode: "C-1", amount: 0, src: 2 }), row({ lot: "L2", unit: "KG" })],
    });
    const index = await saveSnapshot(bridge, march, [metaFor("2025-02"), metaFor("2025-04")]);

    expect(months(index)).toEqual(["2025-04", "2025-03", "2025-02"]);
    expect(bridge.calls).toEqual([
      { op: "write", name: "snapshots/2025-03.json", backup: false },
      { op: "write", name: "snapshots/index.json", backup: true },
    ]);
    const text = bridge.files.get("snapshots/2025-03.json")!;
    expect(Object.keys(JSON.parse(text))).toEqual(["v", "meta", "rows", "importReport", "edits"]);
    expect(text).toBe(
      JSON.stringify({
        v: 1,
        meta: metaOf(march),
        rows: [
          ["C-1", "원료 A", "250101-01", "본사창고", 100, null, 0, 2],
          [null, "원료 A", "L2", "본사창고", 100, "KG", null, null],
        ],
        importReport: null,
        edits: null,
      }),
    );
    expect(bridge.files.get("snapshots/index.json")).toBe(JSON.stringify(index, null, 1));
  });

  it("replaces a month already in the index and keeps it newest first", async () => {
    const bridge = createMemoryBridge();
    let index = await saveSnapshot(bridge, snapshot("2025-01"), []);
    index = await saveSnapshot(bridge, snapshot("2025-03"), index);
    index = await saveSnapshot(bridge, snapshot("2025-01", { rows: [row({ qty: 7 })] }), index);
    expect(months(index)).toEqual(["2025-03", "2025-01"]);
    expect(index[1]).toMatchObject({ rowCount: 1, totalQty: 7 });
    await expect(loadIndex(bridge)).resolves.toEqual(index);
  });

  it("counts the index entry from the effective rows", () => {
    const edited = snapshot("2025-03", {
      rows: [row({ qty: 10 }), row({ lot: "L2", qty: 20 }), row({ lot: "L3", qty: 30 })],
      edits: {
        modified: { o0: row({ qty: 15, uid: "o0" }) },
        deleted: ["o1"],
        added: [row({ lot: "L9", qty: 1, uid: "a1" })],
        log: [],
      },
    });
    expect(metaOf(edited)).toMatchObject({ rowCount: 3, totalQty: 46 });
  });

  it("reads a month with the file's meta winning over its index entry", async () => {
    const bridge = createMemoryBridge();
    const stored = snapshot("2025-03", { rows: [row(), row({ lot: "L2" })], fileName: "새이름.xlsx" });
    await saveSnapshot(bridge, stored, []);
    const loaded = await loadSnapshot(bridge, metaFor("2025-03", { fileName: "옛이름.xlsx", rowCount: 99 }));
    expect(loaded).toEqual({ ...stored, rowCount: 2, totalQty: 200 });
    expect(loaded?.rows.map((r) => r.uid)).toEqual(["o0", "o1"]);
  });

  it("loads every month in index order, skipping months whose file is missing, without rewriting", async () => {
    const bridge = createMemoryBridge();
    await saveMonths(bridge, ["2025-01", "2025-02", "2025-03"]);
    bridge.files.delete("snapshots/2025-02.json");
    const indexText = bridge.files.get("snapshots/index.json");
    bridge.calls.length = 0;

    const loaded = await loadAllSnapshots(bridge);
    expect(months(loaded.index)).toEqual(["2025-03", "2025-01"]);
    expect(Object.keys(loaded.snapshots).sort()).toEqual(["2025-01", "2025-03"]);
    expect(bridge.calls.map((call) => call.name)).toEqual([
      "snapshots/index.json",
      "snapshots/2025-03.json",
      "snapshots/2025-02.json",
      "snapshots/2025-01.json",
    ]);
    expect(bridge.files.get("snapshots/index.json")).toBe(indexText);
  });

  it("deletes a month from the index before removing its file", async () => {
    const bridge = createMemoryBridge();
    const stored = await saveMonths(bridge, ["2025-01", "2025-02"]);
    bridge.calls.length = 0;
    const index = await deleteSnapshot(bridge, "2025-02", stored);
    expect(months(index)).toEqual(["2025-01"]);
    expect(bridge.calls).toEqual([
      { op: "write", name: "snapshots/index.json", backup: true },
      { op: "remove", name: "snapshots/2025-02.json" },
    ]);
    expect(bridge.files.has("snapshots/2025-02.json")).toBe(false);
  });

  it.each(["index", "2025-13", "2025-3", ""])("refuses to name a month file for %j", async (month) => {
    const bridge = createMemoryBridge();
    await expect(saveSnapshot(bridge, snapshot(month), [])).rejects.toThrow(`잘못된 월: ${month}`);
    await expect(deleteSnapshot(bridge, month, [])).rejects.toThrow(`잘못된 월: ${month}`);
    expect(bridge.calls).toEqual([]);
  });

  it.each([
    ["snapshots/index.json", '{"month":"2025-03"}'],
    ["snapshots/index.json", '[{"month":"index"}]'],
    ["snapshots/2025-03.json", '{"v":1,"meta":{}}'],
    ["snapshots/2025-03.json", '{"v":1,"rows":{'],
  ])("stops on an unreadable %s", async (name, content) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const bridge = createMemoryBridge({
      files: { "snapshots/index.json": JSON.stringify([metaFor("2025-03")]), [name]: content },
    });
    const error = await loadAllSnapshots(bridge).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toContain(`데이터 파일(${name})을 읽을 수 없습니다.`);
    expect(bridge.files.get(name)).toBe(content);
  });
});
