import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { issueNote, setClock, type EvaluatedRow, type StockRow, type StockSnapshot } from "../core";
import { setItemGroup } from "../import";
import { createMemoryBridge, saveSnapshot as writeMonth, type MemoryBridge } from "../storage";
import { qtyInUnit } from "../spreadsheet";
import type { BulkLine, LotRow } from "./types";
import { AppStoreCore } from "./appStore";
import { memoryHistory } from "./navHistory";
import { monthSnapshot } from "../core/fixtures";

function row(fields: Partial<StockRow> = {}): StockRow {
  return { itemName: "원료 A", lot: "240101-01", warehouse: "1창고", qty: 100, uid: "", ...fields };
}

const month = (m: string, rows: StockRow[] = [row()]) => monthSnapshot(m, rows);

async function bridgeWith(
  months: StockSnapshot[],
  files: Record<string, string> = {},
): Promise<MemoryBridge> {
  const bridge = createMemoryBridge({ files });
  let index: Awaited<ReturnType<typeof writeMonth>> = [];
  for (const m of months) index = await writeMonth(bridge, m, index);
  bridge.calls.length = 0;
  return bridge;
}

async function started(bridge: MemoryBridge) {
  const history = memoryHistory();
  const store = new AppStoreCore({ bridge, history });
  store.attach();
  await store.load();
  return { store, history, view: () => store.getSnapshot() };
}

/** Makes writes of the named file fail while `failing` says so. */
function failWrites(bridge: MemoryBridge, name: string, message = "디스크 가득 참") {
  const original = bridge.writeText;
  const control = { failing: true };
  bridge.writeText = (n, content, backup) =>
    control.failing && n === name
      ? Promise.reject(`${n} 저장 실패: ${message}`)
      : original(n, content, backup);
  return control;
}

const lotRow = (lot: string, itemName = "원료 A"): LotRow => ({
  lotKey: `${itemName}␟${lot}`,
  itemName,
  lot,
});

const writes = (bridge: MemoryBridge, name: string) =>
  bridge.calls.filter((c) => c.op === "write" && c.name === name).length;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2025-04-10T09:00:00.000Z"));
  setClock(() => new Date());
});

afterEach(() => {
  setClock(null);
  vi.useRealTimers();
});

describe("start-up", () => {
  it("an empty data directory starts ready on the data page", async () => {
    const { view } = await started(await bridgeWith([]));
    expect(view()).toMatchObject({ ready: true, loadError: null, index: [], curMonth: null, page: "data" });
  });

  it("picks the newest month and the latest earlier one as comparison", async () => {
    const { store, view } = await started(
      await bridgeWith([month("2025-01"), month("2025-03"), month("2025-02")]),
    );
    expect(view()).toMatchObject({ page: "dashboard", curMonth: "2025-03", cmpMonth: "2025-02" });
    store.setCurMonth("2025-01");
    expect(view()).toMatchObject({ curMonth: "2025-01", cmpMonth: null });
    store.setCurMonth("2025-02");
    expect(view().cmpMonth).toBe("2025-01");
  });

  it("shows the first screen from the current and comparison months, then reads the rest", async () => {
    const bridge = await bridgeWith([month("2025-01"), month("2025-02"), month("2025-03"), month("2025-04")]);
    const store = new AppStoreCore({ bridge, history: memoryHistory() });
    let firstScreen: { months: string[]; reads: string[]; loading: boolean } | null = null;
    store.subscribe(() => {
      const v = store.getSnapshot();
      if (v.ready && firstScreen === null) {
        const reads = bridge.calls.filter((c) => c.op === "read" && c.name.startsWith("snapshots/2"));
        firstScreen = {
          months: Object.keys(v.snapshots).sort(),
          reads: reads.map((c) => c.name).sort(),
          loading: v.monthsLoading,
        };
      }
    });
    await store.load();
    expect(firstScreen).toEqual({
      months: ["2025-03", "2025-04"],
      reads: ["snapshots/2025-03.json", "snapshots/2025-04.json"],
      loading: true,
    });
    expect(Object.keys(store.getSnapshot().snapshots).sort()).toEqual([
      "2025-01",
      "2025-02",
      "2025-03",
      "2025-04",
    ]);
    expect(store.getSnapshot().monthsLoading).toBe(false);
  });

  it("drops a month whose file is missing, whether it is read first or later", async () => {
    for (const missing of ["2025-01", "2025-03"]) {
      const bridge = await bridgeWith([month("2025-01"), month("2025-02"), month("2025-03")]);
      bridge.files.delete(`snapshots/${missing}.json`);
      const { view } = await started(bridge);
      expect(view().index.map((e) => e.month)).not.toContain(missing);
      expect(view().index).toHaveLength(2);
      expect(view().monthsLoading).toBe(false);
    }
  });

  it("a damaged file stops the load with its message and leaves the state initial", async () => {
    const bridge = await bridgeWith([month("2025-01")], { "settings.json": "{broken" });
    const { view } = await started(bridge);
    expect(view().ready).toBe(true);
    expect(view().loadError).toContain("데이터 파일(settings.json)을 읽을 수 없습니다.");
    expect(view()).toMatchObject({ index: [], curMonth: null, page: "dashboard" });
  });
});

describe("months", () => {
  it("deleting the comparison month resets it to the default for the current month", async () => {
    const { store, view } = await started(
      await bridgeWith([month("2025-01"), month("2025-02"), month("2025-03")]),
    );
    await store.deleteSnapshot("2025-02");
    expect(view()).toMatchObject({ curMonth: "2025-03", cmpMonth: "2025-01" });
    await store.deleteSnapshot("2025-03");
    expect(view()).toMatchObject({ curMonth: "2025-01", cmpMonth: null });
    await expect(store.deleteSnapshot("2024-12")).rejects.toThrow("2024-12 데이터가 없습니다.");
  });

  it("overlay changes rewrite the month only when something changed", async () => {
    const bridge = await bridgeWith([month("2025-01")]);
    const { store, view } = await started(bridge);
    await store.editRow("2025-01", "o0", row({ qty: 100 }));
    expect(writes(bridge, "snapshots/2025-01.json")).toBe(0);
    await store.editRow("2025-01", "o0", row({ qty: 40 }));
    expect(view().curRows.map((r) => r.qty)).toEqual([40]);
    expect(view().index[0]).toMatchObject({ rowCount: 1, totalQty: 40 });
    await store.deleteRows("2025-01", ["o0"]);
    expect(view().curRows).toEqual([]);
    expect(view().snapshots["2025-01"].rowCount).toBe(0);
    await expect(store.addRow("2030-01", row())).rejects.toThrow("2030-01 데이터가 없습니다.");
  });

  it("a move that fails part-way leaves memory as the disk holds it", async () => {
    const bridge = await bridgeWith([month("2025-01"), month("2025-02")]);
    const { store, view } = await started(bridge);
    const original = bridge.remove;
    bridge.remove = (name) =>
      name === "snapshots/2025-01.json" ? Promise.reject("삭제 실패") : original(name);
    await expect(store.moveSnapshot("2025-01", "2024-12", "2024-12-31")).rejects.toBe("삭제 실패");
    // The copy was saved and the index rewritten without 2025-01; only the file removal failed.
    expect(Object.keys(view().rawSnapshots).sort()).toEqual(["2024-12", "2025-01", "2025-02"]);
    expect(view().curMonth).toBe("2024-12");
    bridge.remove = original;
    await store.moveSnapshot("2025-01", "2024-11", "2024-11-30");
    expect(view().index.map((m) => m.month)).toEqual(["2025-02", "2024-12", "2024-11"]);
    expect(view()).toMatchObject({ curMonth: "2024-11", cmpMonth: null });
    expect(view().rawSnapshots["2024-11"].baseDate).toBe("2024-11-30");
  });

  it("with unit t shows 2 decimals and keeps the rows in kilograms", async () => {
    const { store, view } = await started(await bridgeWith([month("2025-01", [row({ qty: 1500 })])]));
    await store.saveSettings({ ...view().settings, decimals: 0 });
    expect(view()).toMatchObject({ unit: "kg", decimals: 0 });
    await store.setUnit("t");
    expect(view()).toMatchObject({ unit: "t", decimals: 2 });
    expect(view().curRows[0].qty).toBe(1500);
    expect(qtyInUnit(view().curRows[0].qty, view().unit)).toBe(1.5);
  });
});

describe("Lot operations", () => {
  it("one status change per Lot, however many warehouses; none when unchanged", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    const rows = ["1창고", "2창고", "3창고"].map(() => lotRow("240101-01"));
    await store.setStatus(rows, "scrap");
    expect(view().lots.history).toEqual([
      expect.objectContaining({
        key: "원료 A␟240101-01",
        kind: "status",
        content: "처리 계획 변경: 미지정 → 폐기",
        month: "2025-03",
        statusFrom: null,
        statusTo: "scrap",
      }),
    ]);
    expect(view().lots.meta["원료 A␟240101-01"]).toMatchObject({ status: "scrap", itemName: "원료 A" });
    await store.setStatus(rows, "scrap");
    expect(view().lots.history).toHaveLength(1);
    expect(writes(bridge, "lots.json")).toBe(1);
    await store.setStatus([lotRow("240101-01")], "gone-id");
    expect(view().lots.history[1].content).toBe("처리 계획 변경: 폐기 → 미지정");
  });

  it("writes reason, memo, receipt date and history deletions with their texts", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    const lot = lotRow("240101-01");
    await store.setReason([lot], "quality");
    await store.setReason([lot], null);
    await store.addMemo([lot, lot], "창고 확인 필요");
    await store.setReceivedOverride(lot, "2024-01-05");
    await store.setReceivedOverride(lot, "2024-01-05");
    await store.setReceivedOverride(lot, null);
    const history = view().lots.history;
    expect(history.map((e) => [e.kind, e.content])).toEqual([
      ["status", "사유 변경: 없음 → 품질 이상"],
      ["status", "사유 변경: 품질 이상 → 없음"],
      ["memo", "창고 확인 필요"],
      ["date", "입고일 직접 지정: 2024-01-05"],
      ["date", "입고일 직접 지정: 2024-01-05"],
      ["date", "입고일 지정 해제 (Lot 번호 기준)"],
    ]);
    expect(history[0]).not.toHaveProperty("statusTo");
    expect(writes(bridge, "lots.json")).toBe(6);
    expect(view().lastMemo(lot.lotKey)).toBe("창고 확인 필요");
    expect(view().memoCount(lot.lotKey)).toBe(1);
    await store.deleteHistory(history[2].id);
    expect(view().memoCount(lot.lotKey)).toBe(0);
    expect(view().historyOf(lot.lotKey)).toHaveLength(5);
    expect(view().lots.meta[lot.lotKey].receivedOverride).toBeNull();
  });

  it("the latest memo is the one with the greatest time, the later one on equal times", async () => {
    const { store, view } = await started(await bridgeWith([month("2025-03")]));
    const lot = lotRow("L1");
    await store.addMemo([lot], "첫째");
    await store.addMemo([lot], "둘째");
    expect(view().lastMemo(lot.lotKey)).toBe("둘째");
    expect(
      view()
        .historyOf(lot.lotKey)
        .map((e) => e.content),
    ).toEqual(["둘째", "첫째"]);
    expect(view().lastMemo("없는␟Lot")).toBe("");
  });

  it("a failed Lot write shows 저장 실패, rejects, and keeps the change in memory", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    failWrites(bridge, "lots.json");
    await expect(store.setStatus([lotRow("L1")], "use")).rejects.toBe("lots.json 저장 실패: 디스크 가득 참");
    expect(view().toasts.map((t) => [t.text, t.kind])).toEqual([
      ["저장 실패: lots.json 저장 실패: 디스크 가득 참", "error"],
    ]);
    expect(view().lots.meta["원료 A␟L1"].status).toBe("use");
  });
});

describe("bulk input", () => {
  const line = (lot: string, fields: Partial<BulkLine> = {}): BulkLine => ({
    key: `원료 A␟${lot}`,
    itemName: "원료 A",
    lot,
    result: "apply",
    memo: "",
    ...fields,
  });

  it("records plans, reasons and memos under one batch and undoes them all", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    await store.setStatus([lotRow("L1")], "review");
    const id = await store.applyBulk([
      line("L1", { newStatus: "use", newReason: "demand", memo: "다음 달 투입" }),
      line("L2", { newStatus: null, memo: "확인" }),
      line("L3", { result: "same", newStatus: "scrap" }),
    ]);
    expect(id).toMatch(/^bulk_/);
    const batchEntries = view().lots.history.filter((e) => e.batch === id);
    expect(batchEntries.map((e) => e.content)).toEqual([
      "일괄 입력 (3월) 처리 계획 변경: 검토 → 사용",
      "일괄 입력 (3월) 사유 변경: 없음 → 수요 감소",
      "다음 달 투입",
      "일괄 입력 (3월) 처리 계획 변경: 미지정 → 미지정",
      "확인",
    ]);
    expect(view().lots.batches).toEqual([
      expect.objectContaining({
        id,
        month: "2025-03",
        count: 2,
        before: { "원료 A␟L1": expect.anything(), "원료 A␟L2": null },
      }),
    ]);
    expect(view().lots.meta["원료 A␟L3"]).toBeUndefined();

    await store.undoBulk(id as string);
    expect(view().lots.meta["원료 A␟L1"]).toMatchObject({ status: "review" });
    expect(view().lots.meta["원료 A␟L1"].reason ?? null).toBeNull();
    expect(view().lots.meta["원료 A␟L2"]).toBeUndefined();
    expect(view().lots.history.map((e) => e.content)).toEqual(["처리 계획 변경: 미지정 → 검토"]);
    expect(view().lots.batches).toEqual([]);
  });

  it("applies nothing and writes nothing without applicable lines", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store } = await started(bridge);
    expect(await store.applyBulk([line("L1", { result: "error" })])).toBeNull();
    expect(writes(bridge, "lots.json")).toBe(0);
  });

  it("keeps the last ten batches; the eleventh drops the oldest, which can no longer be undone", async () => {
    const { store, view } = await started(await bridgeWith([month("2025-03")]));
    const ids: (string | null)[] = [];
    for (let i = 0; i < 11; i++) {
      vi.advanceTimersByTime(1);
      ids.push(await store.applyBulk([line(`L${i}`, { memo: `메모 ${i}` })]));
    }
    expect(view().lots.batches.map((b) => b.id)).toEqual(ids.slice(1));
    await expect(store.undoBulk(ids[0] as string)).rejects.toThrow("되돌릴 기록이 없습니다.");
    await store.undoBulk(ids[10] as string);
    expect(view().lots.batches).toHaveLength(9);
  });
});

describe("write queue", () => {
  it("runs the next write after a failed one; the first caller sees its failure", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    const control = failWrites(bridge, "settings.json");
    const first = store.saveSettings({ ...view().settings, decimals: 3 });
    const second = store.setStatus([lotRow("L1")], "use");
    await expect(first).rejects.toBe("settings.json 저장 실패: 디스크 가득 참");
    await expect(second).resolves.toBeUndefined();
    expect(bridge.files.get("lots.json")).toContain("원료 A␟L1");
    expect(view().toasts.map((t) => t.text)).toEqual(["저장 실패: settings.json 저장 실패: 디스크 가득 참"]);
    control.failing = false;
  });

  it("a queued settings write writes the newest settings", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    const saving = store.saveSnapshot(month("2025-04"));
    const a = store.saveSettings({ ...view().settings, decimals: 1 });
    store.setTab("status", "item");
    await Promise.all([saving, a]);
    await vi.runAllTimersAsync();
    const stored = JSON.parse(bridge.files.get("settings.json") as string);
    expect(stored).toMatchObject({ decimals: 1, statusView: "item" });
  });

  it("two quick item-group edits while a month is saving both survive", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    const saving = store.saveSnapshot(month("2025-04"));
    // Each edit is made from the store the page sees at that moment, as a page does.
    const first = store.saveItemGroups(setItemGroup(view().itemGroups, "원료 A", "당류", ""));
    const second = store.saveItemGroups(setItemGroup(view().itemGroups, "원료 B", "유지류", ""));
    const third = store.saveItemGroups((g) => setItemGroup(g, "원료 C", "향료", ""));
    await Promise.all([saving, first, second, third]);
    const names = (text: string | undefined) => Object.keys(JSON.parse(text as string).items).sort();
    expect(Object.keys(view().itemGroups.items).sort()).toEqual(["원료 a", "원료 b", "원료 c"]);
    expect(names(bridge.files.get("itemGroups.json"))).toEqual(["원료 a", "원료 b", "원료 c"]);
    expect(view().hasGroups).toBe(true);
    expect(view().curRows[0]).toMatchObject({ g1: "당류", g2: "" });
  });

  it("report comments: blank removes, a failed write shows 저장 실패", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    await Promise.all([
      store.setReportNote("2025-03", "g1:당류", " 재고 소진 예정 "),
      store.setReportNote("2025-03", "g1:유지류", "검토"),
    ]);
    expect(view().reportNotes.notes["2025-03"]).toEqual({
      "g1:당류": " 재고 소진 예정 ",
      "g1:유지류": "검토",
    });
    await store.setReportNote("2025-03", "g1:당류", "   ");
    expect(view().reportNotes.notes["2025-03"]).toEqual({ "g1:유지류": "검토" });
    failWrites(bridge, "reportNotes.json");
    await expect(store.setReportNote("2025-03", "g1:x", "y")).rejects.toBeDefined();
    expect(view().toasts.at(-1)).toMatchObject({
      kind: "error",
      text: expect.stringMatching(/^저장 실패: /),
    });
  });
  it("whenIdle waits for every queued write, also one queued while waiting", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    const control = failWrites(bridge, "settings.json");
    store.saveSettings({ ...view().settings, decimals: 3 }).catch(() => undefined);
    let releaseTask = () => {};
    const queued = store.queueTask(
      (state) => new Promise<number>((done) => (releaseTask = () => done(state.settings.decimals))),
    );
    const lotsWhenIdle = view()
      .whenIdle()
      .then(() => bridge.files.get("lots.json") ?? "");
    await vi.advanceTimersByTimeAsync(0);
    // Queued while the queue is busy: it too must be done before the queue counts as empty.
    const late = store.setStatus([lotRow("L1")], "use");
    releaseTask();
    await expect(queued).resolves.toBe(3);
    expect(await lotsWhenIdle).toContain("원료 A␟L1");
    await late;
    await expect(store.whenIdle()).resolves.toBeUndefined();
    control.failing = false;
  });
});

describe("restore", () => {
  it("after a failed restore memory matches what the files now hold", async () => {
    const bridge = await bridgeWith([month("2025-01"), month("2025-02")]);
    const { store, view } = await started(bridge);
    const data = {
      settings: { ...view().settings, decimals: 4 },
      lots: { meta: {}, history: [], batches: [] },
      itemGroups: { v: 1 as const, items: {} },
      reportNotes: { v: 1 as const, notes: {} },
      snapshots: [month("2024-06"), month("2024-07")],
    };
    failWrites(bridge, "snapshots/2024-07.json");
    await expect(store.restore(data)).rejects.toBeDefined();
    const fresh = await started(bridge);
    expect(view().index).toEqual(fresh.view().index);
    expect(Object.keys(view().rawSnapshots).sort()).toEqual(Object.keys(fresh.view().rawSnapshots).sort());
    expect(view().settings.decimals).toBe(4);
    expect(view().curMonth).toBe(fresh.view().curMonth);
  });

  it("a successful restore selects the newest restored month", async () => {
    const { store, view } = await started(await bridgeWith([month("2025-01")]));
    await store.restore({
      settings: view().settings,
      lots: { meta: {}, history: [], batches: [] },
      itemGroups: { v: 1, items: {} },
      reportNotes: { v: 1, notes: {} },
      snapshots: [month("2024-06"), month("2024-07")],
    });
    expect(view()).toMatchObject({ curMonth: "2024-07", cmpMonth: "2024-06" });
    expect(Object.keys(view().rawSnapshots).sort()).toEqual(["2024-06", "2024-07"]);
  });
});

describe("toasts", () => {
  it("info vanishes after 3 s, error after 6 s", async () => {
    const { store, view } = await started(await bridgeWith([]));
    store.toast("알림", "info");
    store.toast("오류", "error");
    store.toast("완료");
    expect(view().toasts.map((t) => t.kind)).toEqual(["info", "error", "ok"]);
    vi.advanceTimersByTime(2999);
    expect(view().toasts).toHaveLength(3);
    vi.advanceTimersByTime(1);
    expect(view().toasts.map((t) => t.text)).toEqual(["오류"]);
    vi.advanceTimersByTime(3000);
    expect(view().toasts).toEqual([]);
  });
});

describe("navigation history", () => {
  it("records pages, tabs and drill-downs; back and forward apply them", async () => {
    const { store, view } = await started(await bridgeWith([month("2025-02"), month("2025-03")]));
    expect(view()).toMatchObject({ canBack: false, canForward: false });
    store.go("change", "flow");
    store.openDetail({ warehouse: "1창고" });
    const firstNonce = view().detailPreset?.nonce;
    store.openDetail({ warehouse: "2창고" });
    expect(view().detailPreset).toMatchObject({ warehouse: "2창고" });
    expect(view().detailPreset).not.toHaveProperty("from");
    expect(view().canBack).toBe(true);

    store.navBack();
    expect(view().page).toBe("detail");
    expect(view().detailPreset).toMatchObject({ warehouse: "1창고", from: "change" });
    expect(view().detailPreset?.nonce).not.toBe(firstNonce);
    expect(view()).toMatchObject({ canBack: true, canForward: true });

    store.navBack();
    expect(view()).toMatchObject({ page: "change", tabs: expect.objectContaining({ change: "flow" }) });
    store.navBack();
    expect(view()).toMatchObject({ page: "dashboard", canBack: false, canForward: true });
    store.navBack();
    expect(view().page).toBe("dashboard");

    store.navForward();
    expect(view().page).toBe("change");
    store.setPage("plan");
    expect(view()).toMatchObject({ page: "plan", canForward: false, canBack: true });
    store.navForward();
    expect(view().page).toBe("plan");
  });

  it("a status tab step goes back by writing the statusView setting again", async () => {
    const bridge = await bridgeWith([month("2025-03")]);
    const { store, view } = await started(bridge);
    store.setPage("status");
    store.setTab("status", "item");
    expect(view().tabs.status).toBe("item");
    store.navBack();
    expect(view().tabs.status).toBe("wh");
    await vi.runAllTimersAsync();
    expect(JSON.parse(bridge.files.get("settings.json") as string).statusView).toBe("wh");
    store.navForward();
    expect(view()).toMatchObject({ page: "status", tabs: expect.objectContaining({ status: "item" }) });
  });

  it("go records a nav request and moves in one step", async () => {
    const { store, view } = await started(await bridgeWith([month("2025-03")]));
    store.go("data", "groups");
    expect(view().nav).toMatchObject({ page: "data", tab: "groups" });
    expect(view().tabs.data).toBe("groups");
    store.navBack();
    expect(view().page).toBe("dashboard");
    store.navForward();
    expect(view()).toMatchObject({ page: "data", tabs: expect.objectContaining({ data: "groups" }) });
  });
});

it("checks compare only with an earlier comparison month", async () => {
  const rows = [row({ lot: "240101-01", qty: 100 })];
  const { store, view } = await started(
    await bridgeWith([month("2025-02", rows), month("2025-03", [row({ lot: "240101-01", qty: 150 })])]),
  );
  const kinds = (list: { kind: string }[]) => list.map((i) => i.kind);
  expect(kinds(view().checks)).toEqual(["qtyIncrease"]);
  store.setCurMonth("2025-02");
  store.setCmpMonth("2025-03");
  expect(kinds(view().checks)).toEqual([]);
  expect((view().cmpRows as EvaluatedRow[])[0].qty).toBe(150);

  // Back to a pair seen before, then in another unit: the same checks, their quantities shown in it.
  store.setCurMonth("2025-03");
  store.setCmpMonth("2025-02");
  const checks = view().checks;
  expect(checks.map((i) => i.note)).toEqual(["전월 100 → 당월 150 (품명·Lot 합계)"]);
  await store.setUnit("t");
  expect(view().checks).toBe(checks);
  const inTonnes = (kg: number) => qtyInUnit(kg, view().unit);
  expect(checks.map((i) => issueNote(i, inTonnes))).toEqual(["전월 0.1 → 당월 0.15 (품명·Lot 합계)"]);
});
