import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { evaluateRows, setClock, type StockSnapshot } from "../core";
import { createMemoryBridge, saveSnapshot as writeMonth } from "../storage";
import type { AppStore, LotRow } from "./types";
import { AppStoreCore } from "./appStore";
import { memoryHistory } from "./navHistory";
import { monthSnapshot as month } from "../core/fixtures";

const line = (lot: string, warehouse: string, qty: number) => ({ itemName: "원료 A", lot, warehouse, qty });
const lotOf = (lot: string): LotRow => ({ lotKey: `원료 A␟${lot}`, itemName: "원료 A", lot });

async function started() {
  const bridge = createMemoryBridge({ files: {} });
  let index: Awaited<ReturnType<typeof writeMonth>> = [];
  for (const m of [
    month("2025-02", [line("240101-01", "1창고", 2000), line("250110-02", "1창고", 300)]),
    month("2025-03", [
      line("240101-01", "1창고", 1500),
      line("240101-01", "2창고", 500),
      line("250110-02", "1창고", 300),
    ]),
  ])
    index = await writeMonth(bridge, m, index);
  const store = new AppStoreCore({ bridge, history: memoryHistory() });
  await store.load();
  return { store, view: () => store.getSnapshot() };
}

/** The rows a fresh evaluation of the view's months gives. */
function fresh(view: AppStore, snap: StockSnapshot | null) {
  return evaluateRows(snap as StockSnapshot, view.settings, view.lots.meta);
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

describe("evaluated months of the store", () => {
  it("survive unit, measure, reason, plan and equal-bucket changes, and follow receipt dates", async () => {
    const { store, view } = await started();
    const kgRows = view().curRows;
    expect(kgRows.map((r) => r.bucketIndex)).toEqual([2, 2, 0]);

    // Quantities stay in kilograms whatever unit is shown, so a unit switch keeps the very same rows.
    await store.setUnit("t");
    expect(view().curRows).toBe(kgRows);
    expect(kgRows.map((r) => r.qty)).toEqual([1500, 500, 300]);
    await store.setUnit("kg");
    store.setMeasure("count");
    await store.setReason([lotOf("240101-01")], "quality");
    await store.saveSettings({ ...view().settings, buckets: view().settings.buckets.map((b) => ({ ...b })) });
    expect(view().curRows).toBe(kgRows);

    await store.setUnit("t");
    const cmpRows = view().cmpRows;
    await store.setStatus([lotOf("240101-01")], "scrap");
    // A plan is read through `statusOf`; the evaluated months stay as they are.
    expect(view().curRows).toBe(kgRows);
    expect(view().cmpRows).toBe(cmpRows);
    expect(view().curRows.map((r) => view().statusOf(r.lotKey))).toEqual(["scrap", "scrap", null]);

    await store.setReceivedOverride(lotOf("250110-02"), "2023-01-05");
    expect(view().curRows[2]).toMatchObject({ receivedDate: "2023-01-05", bucketIndex: 3, qty: 300 });
    await store.setUnit("kg");
    expect(view().curRows).toEqual(fresh(view(), view().curSnap));
    expect(view().cmpRows).toEqual(fresh(view(), view().cmpSnap));

    const buckets = view().settings.buckets.map((b) => (b.id === "b1" ? { ...b, maxMonths: 1 } : b));
    await store.saveSettings({ ...view().settings, buckets });
    expect(view().curRows).toEqual(fresh(view(), view().curSnap));
  });
});
