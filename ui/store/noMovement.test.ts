import { describe, expect, it } from "vitest";
import type { StockRow, StockSnapshot } from "../core";
import { createMemoryBridge, saveSnapshot, type MemoryBridge } from "../storage";
import { AppStoreCore } from "./appStore";
import { memoryHistory } from "./navHistory";

function month(m: string, qty: number): StockSnapshot {
  const rows: StockRow[] = [{ itemName: "원료 A", lot: "250101-01", warehouse: "1창고", qty, uid: "o0" }];
  return {
    month: m,
    baseDate: `${m}-28`,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${m}-28T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: 1,
    totalQty: qty,
    rows,
    importReport: null,
    edits: null,
  };
}

async function bridgeWith(months: StockSnapshot[]): Promise<MemoryBridge> {
  const bridge = createMemoryBridge();
  let index: Awaited<ReturnType<typeof saveSnapshot>> = [];
  for (const m of months) index = await saveSnapshot(bridge, m, index);
  return bridge;
}

const LOT = "원료 A␟250101-01";

describe("months without movement in the store", () => {
  it("waits for the other months, then follows edits and month changes, and is kept across other updates", async () => {
    const bridge = await bridgeWith([
      month("2025-01", 100),
      month("2025-02", 100),
      month("2025-03", 100),
      month("2025-04", 100),
    ]);
    const store = new AppStoreCore({ bridge, history: memoryHistory() });
    const seen: (number | null | undefined)[] = [];
    store.subscribe(() => {
      const v = store.getSnapshot();
      if (v.ready) seen.push(v.noMovement === null ? null : v.noMovement.get(LOT)?.months);
    });
    await store.load();
    // Never a partial figure from the first screen's two months.
    expect(seen[0]).toBeNull();
    expect(seen.at(-1)).toBe(3);

    const before = store.getSnapshot().noMovement;
    store.setMeasure("count");
    expect(store.getSnapshot().noMovement).toBe(before);

    await store.editRow("2025-03", "o0", {
      itemName: "원료 A",
      lot: "250101-01",
      warehouse: "1창고",
      qty: 90,
    });
    expect(store.getSnapshot().noMovement?.get(LOT)).toMatchObject({ months: 0, end: "moved" });
    const inApril = store.getSnapshot().noMovement;
    store.setCurMonth("2025-02");
    expect(store.getSnapshot().noMovement?.get(LOT)).toMatchObject({ months: 1, end: "first" });
    // Back to a month already counted: the same runs, not a recount.
    store.setCurMonth("2025-04");
    expect(store.getSnapshot().noMovement).toBe(inApril);
  });
});
