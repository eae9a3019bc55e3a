// Every storage call of an operation fails in turn: afterwards memory must equal what a fresh start reads
// from the files, and the user sees one "저장 실패" message for the one failure.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setClock, type StockRow, type StockSnapshot } from "../core";
import {
  createMemoryBridge,
  saveSnapshot as writeMonth,
  type MemoryBridge,
  type RestoreData,
} from "../storage";
import type { AppStore } from "./types";
import { AppStoreCore } from "./appStore";
import { memoryHistory } from "./navHistory";

function month(m: string, lots: string[]): StockSnapshot {
  const rows: StockRow[] = lots.map((lot, i) => ({
    itemName: "원료 A",
    lot,
    warehouse: "1창고",
    qty: 100,
    uid: `o${i}`,
  }));
  return {
    month: m,
    baseDate: `${m}-28`,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${m}-28T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.length * 100,
    rows,
    importReport: null,
    edits: null,
  };
}

async function seeded(): Promise<MemoryBridge> {
  const bridge = createMemoryBridge();
  let index: Awaited<ReturnType<typeof writeMonth>> = [];
  for (const m of [month("2025-01", ["240101-01"]), month("2025-02", ["240101-01", "240601-02"])])
    index = await writeMonth(bridge, m, index);
  return bridge;
}

async function started(bridge: MemoryBridge) {
  const store = new AppStoreCore({ bridge, history: memoryHistory() });
  store.attach();
  await store.load();
  return store;
}

/** Writes and removals from the k-th on (counting from 1) are refused once, as a failing disk would. */
function refuseCall(bridge: MemoryBridge, k: number): () => number {
  let seen = 0;
  const { writeText, remove } = bridge;
  const refuse = (name: string) => Promise.reject<never>(`${name} 저장 실패: No space left on device`);
  bridge.writeText = (name, content, backup) =>
    ++seen === k ? refuse(name) : writeText(name, content, backup);
  bridge.remove = (name) => (++seen === k ? refuse(name) : remove(name));
  return () => seen;
}

/**
 * Memory against a fresh start from the same files. Two differences are by design: a failed Lot-store write
 * keeps its change in memory until the next successful one writes it, and a month whose file could not be
 * removed after the index dropped it stays in memory as its file stays on disk. Everything else must agree,
 * and no file may hold anything but a whole earlier or later state.
 */
function expectAgreement(memory: AppStore, fresh: AppStore, lotsBefore: AppStore["lots"], where: string) {
  for (const entry of fresh.index) {
    expect(memory.rawSnapshots[entry.month], where).toEqual(fresh.rawSnapshots[entry.month]);
  }
  for (const m of Object.keys(memory.rawSnapshots)) {
    if (fresh.rawSnapshots[m] === undefined)
      expect(
        memory.index.some((e) => e.month === m),
        where,
      ).toBe(true);
  }
  expect([lotsBefore, memory.lots], where).toContainEqual(fresh.lots);
  expect(memory.settings.decimals === fresh.settings.decimals || memory.settings.decimals === 4, where).toBe(
    true,
  );
}

const restoreData = (store: AppStoreCore): RestoreData => ({
  settings: { ...store.getSnapshot().settings, decimals: 4 },
  lots: { meta: {}, history: [], batches: [] },
  itemGroups: { v: 1, items: {} },
  reportNotes: { v: 1, notes: {} },
  snapshots: [month("2024-06", ["230101-01"]), month("2024-07", ["230101-01"])],
});

const OPERATIONS: [string, (store: AppStoreCore) => Promise<unknown>][] = [
  ["saving a month", (s) => s.saveSnapshot(month("2025-03", ["240101-01", "250101-03"]))],
  ["moving a month", (s) => s.moveSnapshot("2025-01", "2024-12", "2024-12-31")],
  [
    "a bulk plan",
    (s) =>
      s.applyBulk(
        ["240101-01", "240601-02"].map((lot) => ({
          key: `원료 A␟${lot}`,
          itemName: "원료 A",
          lot,
          result: "apply" as const,
          newStatus: s.getSnapshot().settings.statuses[0].id,
          memo: "사용 예정",
        })),
      ),
  ],
  ["a restore", (s) => s.restore(restoreData(s))],
];

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2025-04-10T09:00:00.000Z"));
  setClock(() => new Date());
});

afterEach(() => {
  setClock(null);
  vi.useRealTimers();
});

describe("a storage call that fails in the middle of an operation", () => {
  it.each(OPERATIONS)("leaves memory as the files hold it: %s", async (_name, run) => {
    const dry = await seeded();
    const counted = refuseCall(dry, 0);
    await run(await started(dry));
    const calls = counted();
    expect(calls).toBeGreaterThan(0);

    for (let k = 1; k <= calls; k++) {
      const where = `call ${k} of ${calls}`;
      const bridge = await seeded();
      const store = await started(bridge);
      const lotsBefore = store.getSnapshot().lots;
      refuseCall(bridge, k);
      await expect(run(store), where).rejects.toBeDefined();
      await vi.runAllTimersAsync();
      const fresh = await started(bridge);
      expectAgreement(store.getSnapshot(), fresh.getSnapshot(), lotsBefore, where);
      const failures = store.getSnapshot().toasts.filter((t) => t.text.includes("저장 실패"));
      expect(failures.length, where).toBeLessThanOrEqual(1);
    }
  });
});
