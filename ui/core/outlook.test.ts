import { describe, expect, it } from "vitest";
import { evaluateRows } from "./ageing";
import { stock } from "./fixtures";
import { stockOutlook, type OutlookMonth } from "./outlook";
import { DEFAULT_SETTINGS } from "./settings";
import { tallyValue } from "./tally";
import type { Bucket, LotRecords, StockRow } from "./types";

const BASE = "2025-03-31";

function outlook(
  rows: StockRow[],
  opts: { buckets?: Bucket[]; records?: LotRecords; duePlans?: boolean; baseDate?: string } = {},
): OutlookMonth[] {
  const buckets = opts.buckets ?? DEFAULT_SETTINGS.buckets;
  const records = opts.records ?? {};
  const baseDate = opts.baseDate ?? BASE;
  const evaluated = evaluateRows(
    { rows, baseDate },
    { ...DEFAULT_SETTINGS, buckets, ageMethod: "fullMonth" },
    records,
  );
  return stockOutlook({
    rows: evaluated,
    curMonth: baseDate.slice(0, 7),
    baseDate,
    buckets,
    ageMethod: "fullMonth",
    duePlans: opts.duePlans ? records : null,
  });
}

/** Quantity per bucket index of one outlook month, as "index:qty" texts in index order. */
function qtyByBucket(m: Map<number, { qty: number }>): string[] {
  return [...m.entries()]
    .filter(([, t]) => Math.abs(t.qty) > 1e-9)
    .sort(([a], [b]) => a - b)
    .map(([i, t]) => `${i}:${t.qty}`);
}

function scrapDue(lot: string, dueDate: string): LotRecords {
  const key = `원료A\u241F${lot}`;
  return { [key]: { key, itemName: "원료A", lot, status: "scrap", dueDate, updatedAt: "" } };
}

describe("stockOutlook", () => {
  it("names the six months after the current one and steps month-end base dates to month ends", () => {
    const months = outlook([stock({ lot: "250101-1" })], { baseDate: "2025-02-28" });
    expect(months.map((m) => m.baseDate)).toEqual([
      "2025-03-31",
      "2025-04-30",
      "2025-05-31",
      "2025-06-30",
      "2025-07-31",
      "2025-08-31",
    ]);
    expect(months.map((m) => m.month)).toEqual([
      "2025-03",
      "2025-04",
      "2025-05",
      "2025-06",
      "2025-07",
      "2025-08",
    ]);
  });

  it.each([
    {
      name: "a Lot crossing one year in month 3 enters '1년 이상' then and raises the ratio from there",
      rows: [stock({ lot: "240520-1", qty: 40 }), stock({ lot: "250301-1", qty: 60 })],
      opts: {},
      enteringAt: { 2: ["2:40"] },
      stockAt: { 1: ["0:60", "1:40"], 2: ["0:60", "2:40"], 5: ["0:60", "2:40"] },
      ratios: [40, 40, 40, 40, 40, 40],
    },
    {
      name: "a Lot of unknown age stays in bucket −1 and counts only towards the total",
      rows: [stock({ lot: "IMP-A23", qty: 50 }), stock({ lot: "240601-1", qty: 50 })],
      opts: {},
      enteringAt: { 0: [], 3: ["2:50"] },
      stockAt: { 0: ["-1:50", "1:50"], 5: ["-1:50", "2:50"] },
      ratios: [50, 50, 50, 50, 50, 50],
    },
    {
      name: "a scrap plan due in month 2 takes its Lot out from month 2 on",
      rows: [stock({ lot: "230101-1", qty: 30 }), stock({ lot: "250301-1", qty: 70 })],
      opts: { records: scrapDue("230101-1", "2025-05-10"), duePlans: true },
      enteringAt: {},
      stockAt: { 0: ["0:70", "3:30"], 1: ["0:70"], 5: ["0:70"] },
      ratios: [30, 0, 0, 0, 0, 0],
    },
    {
      name: "the same plan stays in stock while the switch is off",
      rows: [stock({ lot: "230101-1", qty: 30 }), stock({ lot: "250301-1", qty: 70 })],
      opts: { records: scrapDue("230101-1", "2025-05-10"), duePlans: false },
      enteringAt: {},
      stockAt: { 1: ["0:70", "3:30"] },
      ratios: [30, 30, 30, 30, 30, 30],
    },
    {
      name: "buckets come from the settings: with a 3-month first bucket Lots aged 2 and 0 turn long-term in months 2 and 4",
      rows: [stock({ lot: "250115-1", qty: 10 }), stock({ lot: "250325-1", qty: 10 })],
      opts: {
        buckets: [
          { id: "n", name: "3개월", maxMonths: 3, color: "#16a34a" },
          { id: "o", name: "그 이상", maxMonths: null, color: "#dc2626" },
        ],
      },
      enteringAt: { 0: [], 1: ["1:10"], 2: [], 3: ["1:10"] },
      stockAt: { 0: ["0:20"], 1: ["0:10", "1:10"], 3: ["1:20"] },
      ratios: [0, 50, 50, 100, 100, 100],
    },
  ])("$name", ({ rows, opts, enteringAt, stockAt, ratios }) => {
    const months = outlook(rows, opts);
    for (const [k, expected] of Object.entries(enteringAt))
      expect(qtyByBucket(months[Number(k)].entering), `entering in month ${Number(k) + 1}`).toEqual(expected);
    for (const [k, expected] of Object.entries(stockAt))
      expect(qtyByBucket(months[Number(k)].stock), `stock in month ${Number(k) + 1}`).toEqual(expected);
    expect(months.map((m) => Math.round(m.ratio * 10) / 10)).toEqual(ratios);
  });

  it("records a Lot leaving once, in its due month, and counts it as one Lot over its warehouses", () => {
    const records = scrapDue("230101-1", "2025-05-10");
    const months = outlook(
      [
        stock({ lot: "230101-1", warehouse: "1창고", qty: 20 }),
        stock({ lot: "230101-1", warehouse: "2창고", qty: 10 }),
      ],
      { records, duePlans: true },
    );
    expect(months.map((m) => m.removed.qty)).toEqual([0, 30, 0, 0, 0, 0]);
    expect(tallyValue(months[1].removed, "count")).toBe(1);
  });

  it("takes an overdue plan out in the first month", () => {
    const records = scrapDue("230101-1", "2025-01-10");
    const months = outlook([stock({ lot: "230101-1", qty: 20 })], { records, duePlans: true });
    expect(months[0].removed.qty).toBe(20);
    expect(months.every((m) => m.stock.size === 0 && m.ratio === 0)).toBe(true);
  });
});
