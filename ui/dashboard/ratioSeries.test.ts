import { beforeEach, describe, expect, it, vi } from "vitest";
import * as core from "../core";
import { DEFAULT_SETTINGS, type LotRecords, type SnapshotMeta, type StockSnapshot } from "../core";
import { createRatioSeries, seriesMonths, type RatioSeriesInput } from "./ratioSeries";
import { lotRecord, monthSnapshot } from "../core/fixtures";

vi.mock("../core", async (original) => {
  const actual = await original<typeof import("../core")>();
  return { ...actual, lotReceivedDate: vi.fn(actual.lotReceivedDate) };
});

function snapshot(month: string, lots: string[]): StockSnapshot {
  return monthSnapshot(
    month,
    lots.map((lot) => ({ itemName: "설탕", lot, warehouse: "A", qty: 100 })),
  );
}

const meta = (month: string) => ({ month }) as SnapshotMeta;

// In 2025-02 the Lot "IMP-1" has no date; the others are 13 months old (long-term) or 1 month old.
const snapshots: Record<string, StockSnapshot> = {
  "2025-01": snapshot("2025-01", ["231201001", "241201002"]),
  "2025-02": snapshot("2025-02", ["240101001", "250101002", "IMP-1", "250101003"]),
  "2025-03": snapshot("2025-03", ["240201001"]),
};
const key = core.makeLotKey("설탕", "IMP-1");
const record = (over: Partial<LotRecords[string]>) => ({
  [key]: lotRecord("설탕", "IMP-1", over),
});

function input(over: Partial<RatioSeriesInput> = {}): RatioSeriesInput {
  return {
    index: Object.keys(snapshots).map(meta).reverse(),
    curMonth: "2025-02",
    snapshots,
    buckets: DEFAULT_SETTINGS.buckets,
    ageMethod: DEFAULT_SETTINGS.ageMethod,
    lots: {},
    ...over,
  };
}

// Every line aged reads its Lot's receipt date once.
const linesAged = () => vi.mocked(core.lotReceivedDate).mock.calls.length;

beforeEach(() => {
  vi.mocked(core.lotReceivedDate).mockClear();
});

describe("ratio series", () => {
  it("takes the last twelve stored months up to the current one, oldest first", () => {
    const index = Array.from({ length: 15 }, (_, i) => meta(`2024-${String(i + 1).padStart(2, "0")}`));
    expect(seriesMonths(index, "2024-14")).toEqual(index.slice(2, 14).map((m) => m.month));
    expect(seriesMonths(index, null)).toEqual([]);
  });

  it("ages every month with the current settings and receipt-date overrides", () => {
    const series = createRatioSeries();
    expect(series(input()).map(({ month, ratio }) => ({ month, ratio }))).toEqual([
      { month: "2025-01", ratio: 50 },
      { month: "2025-02", ratio: 25 },
    ]);
    const overridden = series(input({ lots: record({ receivedOverride: "2023-01-01" }) }));
    expect(overridden[1].ratio).toBe(50);
    const oneBucket = [{ id: "b1", name: "전체", maxMonths: null, color: "#000000" }];
    expect(series(input({ buckets: oneBucket })).map((p) => p.ratio)).toEqual([0, 0]);
  });

  it("ages a month again only when its rows, buckets, age method or overrides change", () => {
    const series = createRatioSeries();
    const lots = record({ receivedOverride: "2023-01-01" });
    const first = series(input({ lots }));
    expect(linesAged()).toBe(5);

    // A plan change, a renamed bucket or a new Lot record without override keep every month.
    const renamed = DEFAULT_SETTINGS.buckets.map((b) => ({ ...b, name: b.name + "!" }));
    const again = series(
      input({
        lots: { ...record({ receivedOverride: "2023-01-01", status: "scrap" }), other: record({})[key] },
        buckets: renamed,
      }),
    );
    expect(linesAged()).toBe(5);
    expect(again).toBe(first);

    series(input({ lots, ageMethod: "calendarMonth" }));
    expect(linesAged()).toBe(10);
    const edited = { ...snapshots, "2025-02": snapshot("2025-02", ["240101001"]) };
    const next = series(input({ lots, snapshots: edited, ageMethod: "calendarMonth" }));
    expect(linesAged()).toBe(11);
    expect(next.map((p) => p.ratio)).toEqual([50, 100]);
  });

  it("gives every month the ratio of its fully evaluated rows", () => {
    const rows = Array.from({ length: 400 }, (_, i) => ({
      itemName: ["설탕", " 설탕", "소금", ""][i % 4],
      lot:
        i % 13 === 0
          ? `X-${i}`
          : `2${i % 5}${String(1 + (i % 12)).padStart(2, "0")}${String(1 + (i % 31)).padStart(2, "0")}-${i}`,
      warehouse: "A",
      qty: (i * 37) % 101,
      uid: `o${i}`,
    }));
    const lots: LotRecords = {};
    for (const r of rows.filter((_, i) => i % 7 === 0)) {
      const k = core.makeLotKey(r.itemName, r.lot);
      lots[k] = {
        key: k,
        itemName: r.itemName,
        lot: r.lot,
        status: null,
        updatedAt: "",
        receivedOverride: r.uid.length % 2 ? " 2023-02-31" : "2021-06-30",
      };
    }
    const buckets = [
      { id: "a", name: "a", maxMonths: 3, color: "" },
      { id: "b", name: "b", maxMonths: null, color: "" },
      { id: "c", name: "c", maxMonths: 20, color: "" },
    ];
    for (const ageMethod of ["fullMonth", "calendarMonth"] as const) {
      for (const baseDate of ["2025-02-28", "2024-12-31", "2025-03-15"]) {
        const snap = { ...snapshot("2025-02", []), rows, baseDate };
        const expected = core.longTermRatio(core.evaluateRows(snap, { buckets, ageMethod }, lots));
        const [point] = createRatioSeries()({
          ...input({ buckets, ageMethod, lots }),
          index: [meta("2025-02")],
          snapshots: { "2025-02": snap },
        });
        expect(point.ratio).toBeCloseTo(expected, 9);
      }
    }
  });
});
