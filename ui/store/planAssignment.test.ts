import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setClock, type StockSnapshot } from "../core";
import { createMemoryBridge, saveSnapshot as writeMonth } from "../storage";
import type { BulkLine, LotRow } from "./types";
import { AppStoreCore } from "./appStore";
import { memoryHistory } from "./navHistory";

const MARCH: StockSnapshot = {
  month: "2025-03",
  baseDate: "2025-03-28",
  fileName: "재고.xlsx",
  importedAt: "2025-03-28T00:00:00.000Z",
  hasAmount: false,
  hasItemCode: false,
  hasUnit: false,
  rowCount: 1,
  totalQty: 100,
  rows: [{ itemName: "원료 A", lot: "L1", warehouse: "1창고", qty: 100, uid: "o0" }],
  importReport: null,
  edits: null,
};
const L1: LotRow = { lotKey: "원료 A␟L1", itemName: "원료 A", lot: "L1" };

async function started() {
  const bridge = createMemoryBridge();
  await writeMonth(bridge, MARCH, []);
  const store = new AppStoreCore({ bridge, history: memoryHistory() });
  await store.load();
  const stored = () => JSON.parse(bridge.files.get("lots.json") ?? "null");
  return { store, bridge, stored, view: () => store.getSnapshot() };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2025-04-10T09:00:00.000Z"));
  setClock(() => new Date());
});

afterEach(() => {
  setClock(null);
  vi.useRealTimers();
});

describe("plan owner and due date", () => {
  it("writes each change to lots.json with a plan history entry, and skips a change that changes nothing", async () => {
    const { store, bridge, stored } = await started();
    await store.setPlanAssignment(L1, { owner: " 생산팀 ", dueDate: "2025-04-30" });
    await store.setPlanAssignment(L1, { owner: "생산팀", dueDate: null });
    expect(stored().meta["원료 A␟L1"]).toMatchObject({ status: null, owner: "생산팀", dueDate: null });
    expect(stored().history.map((h: { content: string; kind: string }) => [h.kind, h.content])).toEqual([
      ["status", "담당 변경: 없음 → 생산팀"],
      ["status", "기한 변경: 없음 → 2025-04-30"],
      ["status", "기한 변경: 2025-04-30 → 없음"],
    ]);
    // Plan entries without a target status never count as plan-status changes.
    expect(stored().history.every((h: object) => !("statusTo" in h))).toBe(true);

    const writes = bridge.calls.filter((c) => c.op === "write" && c.name === "lots.json").length;
    await store.setPlanAssignment(L1, { owner: "생산팀" });
    expect(bridge.calls.filter((c) => c.op === "write" && c.name === "lots.json")).toHaveLength(writes);
  });

  it("applies them in bulk with the batch, and undoing the batch takes them back", async () => {
    const { store, stored, view } = await started();
    await store.setPlanAssignment(L1, { owner: "생산팀" });
    const line: BulkLine = {
      key: L1.lotKey,
      itemName: "원료 A",
      lot: "L1",
      result: "apply",
      newOwner: "구매팀",
      newDueDate: "2025-05-31",
    };
    const id = await store.applyBulk([line]);
    expect(stored().meta["원료 A␟L1"]).toMatchObject({ owner: "구매팀", dueDate: "2025-05-31" });
    expect(
      view()
        .historyOf(L1.lotKey)
        .map((h) => h.content),
    ).toEqual([
      "일괄 입력 (3월) 기한 변경: 없음 → 2025-05-31",
      "일괄 입력 (3월) 담당 변경: 생산팀 → 구매팀",
      "담당 변경: 없음 → 생산팀",
    ]);

    await store.undoBulk(id as string);
    expect(stored().meta["원료 A␟L1"]).toMatchObject({ owner: "생산팀" });
    expect(stored().meta["원료 A␟L1"].dueDate).toBeUndefined();
    expect(stored().history).toHaveLength(1);
  });
});
