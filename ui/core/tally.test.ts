import { describe, expect, it } from "vitest";
import { evaluateRows } from "./ageing";
import { plansByLot, randomMonths, row } from "./fixtures";
import {
  addToTally,
  countLots,
  longTermRatio,
  longTermTally,
  mergeTally,
  newTally,
  pivotByBucket,
  statusBreakdown,
  tallyByBucket,
  tallyLotKeys,
  tallyValue,
} from "./tally";
import { DEFAULT_SETTINGS, DEFAULT_STATUSES } from "./settings";
import type { EvaluatedRow, Tally } from "./types";

const plain = (t: Tally | undefined) => t && { qty: t.qty, count: t.count, amount: t.amount };

describe("tallies", () => {
  it("counts a Lot in two warehouses once", () => {
    const t = newTally();
    addToTally(t, row({ qty: 10, amount: 3 }));
    addToTally(t, row({ qty: 5, warehouse: "2창고" }));
    expect(plain(t)).toEqual({ qty: 15, count: 1, amount: 3 });
  });

  it("counts lines when rows carry no Lot key, and takes one away for a negative sign", () => {
    const t = newTally();
    addToTally(t, { qty: 1 });
    addToTally(t, { qty: 2 });
    addToTally(t, { qty: 2 }, -1);
    expect(t).toEqual({ qty: 1, count: 1, amount: 0 });
  });

  it("merges Lot sets as a union and line counts as sums", () => {
    const a = newTally();
    addToTally(a, row({ lot: "L1" }));
    const b = newTally();
    addToTally(b, row({ lot: "L1", warehouse: "2창고" }));
    addToTally(b, row({ lot: "L2" }));
    mergeTally(a, b);
    expect(plain(a)).toEqual({ qty: 300, count: 2, amount: 0 });
    const lines = { qty: 1, count: 3, amount: 0 };
    mergeTally(a, lines);
    expect(a.count).toBe(5);
  });

  it("reads measures, a missing tally as 0", () => {
    const t = { qty: 2, count: 1, amount: 7 };
    expect(["qty", "count", "amount"].map((m) => tallyValue(t, m as "qty"))).toEqual([2, 1, 7]);
    expect(tallyValue(undefined, "qty")).toBe(0);
    expect(tallyValue(null, "count")).toBe(0);
  });

  it("counts distinct Lots among rows", () => {
    expect(countLots([row(), row({ warehouse: "2창고" }), row({ lot: "L2" })])).toBe(2);
  });
});

describe("pivotByBucket", () => {
  it("is empty for no rows", () => {
    const p = pivotByBucket([] as EvaluatedRow[], (r) => r.warehouse);
    expect(p.rowKeys).toEqual([]);
    expect(p.cells.size + p.rowTotals.size + p.colTotals.size).toBe(0);
    expect(p.grand).toEqual(newTally());
    expect(p.hasUnknown).toBe(false);
  });

  it("sorts keys in Korean order with the empty key first", () => {
    const p = pivotByBucket(
      ["다", "가", "", "나"].map((w) => row({ warehouse: w })),
      (r) => r.warehouse,
    );
    expect(p.rowKeys).toEqual(["", "가", "나", "다"]);
  });

  it("counts each Lot once in every total it belongs to", () => {
    const rows = [
      row({ lot: "L1", warehouse: "A", qty: 10, bucketIndex: 1 }),
      row({ lot: "L1", warehouse: "B", qty: 5, bucketIndex: 1 }),
      row({ lot: "L1", warehouse: "A", qty: 1, bucketIndex: 1 }),
      row({ lot: "L2", warehouse: "A", qty: 7, bucketIndex: 0 }),
      row({ lot: "X", warehouse: "B", qty: 3, bucketIndex: -1, amount: 4 }),
    ];
    const p = pivotByBucket(rows, (r) => r.warehouse);
    expect(p.rowKeys).toEqual(["A", "B"]);
    expect(plain(p.cells.get("A")?.get(1))).toEqual({ qty: 11, count: 1, amount: 0 });
    expect(plain(p.rowTotals.get("A"))).toEqual({ qty: 18, count: 2, amount: 0 });
    expect(plain(p.rowTotals.get("B"))).toEqual({ qty: 8, count: 2, amount: 4 });
    expect(plain(p.colTotals.get(1))).toEqual({ qty: 16, count: 1, amount: 0 });
    expect(plain(p.grand)).toEqual({ qty: 26, count: 3, amount: 4 });
    expect(p.hasUnknown).toBe(true);
    expect(plain(longTermTally(p.cells.get("A")))).toEqual({ qty: 11, count: 1, amount: 0 });
    expect(plain(tallyByBucket(rows).get(-1))).toEqual({ qty: 3, count: 1, amount: 4 });
  });

  it("leaves buckets 0 and −1 out of the long-term tally", () => {
    const p = pivotByBucket(
      [row({ bucketIndex: 0 }), row({ lot: "L2", bucketIndex: -1 })],
      (r) => r.itemName,
    );
    expect(longTermTally(p.cells.get("원료A"))).toEqual(newTally());
    expect(longTermTally(undefined)).toEqual(newTally());
  });
});

describe("distinct Lots across warehouses, months and tallies", () => {
  const lt = (over: Partial<EvaluatedRow>) => row({ bucketIndex: 2, ...over });
  const marchA = lt({ lot: "L1", warehouse: "A" });
  const marchB = lt({ lot: "L1", warehouse: "B" });
  const marchOther = lt({ lot: "L2", warehouse: "A", bucketIndex: 1 });
  // Built apart from March's rows, as a second month is: same Lot, different key strings.
  const april = lt({ lot: " L1 ".trim(), warehouse: "A" });

  it.each([
    [
      "one Lot in two warehouses, whole month",
      () => pivotByBucket([marchA, marchB], (r) => r.itemName).grand,
      1,
    ],
    [
      "one Lot in two warehouses, per warehouse",
      () => pivotByBucket([marchA, marchB], (r) => r.warehouse).colTotals.get(2),
      1,
    ],
    [
      "one Lot in two months, totals merged",
      () => {
        const t = newTally();
        mergeTally(t, pivotByBucket([marchA, marchOther], (r) => r.warehouse).grand);
        mergeTally(t, pivotByBucket([april], (r) => r.warehouse).grand);
        return t;
      },
      2,
    ],
    [
      "one Lot in two bucket cells of a line, long-term merged",
      () =>
        longTermTally(
          pivotByBucket(
            [marchA, lt({ lot: "L1", warehouse: "B", bucketIndex: 1 })],
            (r) => r.itemName,
          ).cells.get("원료A"),
        ),
      1,
    ],
    [
      "Lots merged with a tally of plain lines",
      () => {
        const t = pivotByBucket([marchA, marchOther], (r) => r.itemName).grand;
        mergeTally(t, { qty: 0, count: 3, amount: 0 });
        mergeTally(t, pivotByBucket([marchB], (r) => r.itemName).grand);
        return t;
      },
      5,
    ],
  ])("%s", (_label, tally, count) => {
    expect(tally()?.count).toBe(count);
  });

  it("names the Lots behind a figure on demand", () => {
    const t = pivotByBucket([marchA, marchB, marchOther], (r) => r.warehouse).rowTotals.get("A") as Tally;
    expect(tallyLotKeys(t).sort()).toEqual([marchA.lotKey, marchOther.lotKey]);
    expect(tallyLotKeys(newTally())).toEqual([]);
  });

  it("counts every tally of random months as a set of key texts would", () => {
    const months = randomMonths(7, 300);
    const lots = {};
    const rows = [
      ...evaluateRows({ rows: months.prev, baseDate: "2025-02-28" }, DEFAULT_SETTINGS, lots),
      ...evaluateRows({ rows: months.cur, baseDate: "2025-03-31" }, DEFAULT_SETTINGS, lots),
    ];
    const distinct = (keep: (r: EvaluatedRow) => boolean) =>
      new Set(rows.filter(keep).map((r) => r.lotKey)).size;
    for (const keyOf of [(r: EvaluatedRow) => r.warehouse, (r: EvaluatedRow) => r.itemName.trim()]) {
      const p = pivotByBucket(rows, keyOf);
      expect(p.grand.count).toBe(distinct(() => true));
      for (const [b, t] of p.colTotals) expect(t.count).toBe(distinct((r) => r.bucketIndex === b));
      for (const key of p.rowKeys) {
        expect(p.rowTotals.get(key)?.count).toBe(distinct((r) => keyOf(r) === key));
        for (const [b, t] of p.cells.get(key) ?? [])
          expect(t.count).toBe(distinct((r) => keyOf(r) === key && r.bucketIndex === b));
        expect(longTermTally(p.cells.get(key)).count).toBe(
          distinct((r) => keyOf(r) === key && r.bucketIndex > 0),
        );
      }
    }
  });
});

describe("statusBreakdown and long-term ratio", () => {
  const cur = [
    row({ lot: "L1", bucketIndex: 2, qty: 10 }),
    row({ lot: "L2", bucketIndex: 1, qty: 5 }),
    row({ lot: "L3", bucketIndex: 0, qty: 99 }),
    row({ lot: "L4", bucketIndex: 1, qty: 1 }),
  ];
  const cmp = [row({ lot: "L1", bucketIndex: 2, qty: 12 }), row({ lot: "L3", bucketIndex: -1 })];
  const plans = plansByLot({ L1: "scrap", L2: "gone-id", L3: "use" });
  const atCmp = (key: string) => (key.endsWith("L1") ? "review" : null);

  it("tallies long-term stock per status now and at the comparison month", () => {
    const out = statusBreakdown(cur, cmp, plans, atCmp, DEFAULT_STATUSES, "qty");
    expect(out).toEqual([
      { id: "use", name: "사용", color: "#2563eb", cur: 0, prev: 0 },
      { id: "review", name: "검토", color: "#d97706", cur: 0, prev: 12 },
      { id: "scrap", name: "폐기", color: "#dc2626", cur: 10, prev: 0 },
      { id: "__none__", name: "미지정", color: "#d1d5db", cur: 6, prev: 0 },
    ]);
  });

  it("gives null comparisons without comparison rows, applies the filter and falls back on colours", () => {
    const statuses = [
      { id: "a", name: "A", color: "" },
      { id: "b", name: "B", color: "" },
    ];
    const out = statusBreakdown(cur, null, plans, null, statuses, "count", (r: EvaluatedRow) => r.qty < 10);
    expect(out.map((e) => [e.id, e.color, e.cur, e.prev])).toEqual([
      ["a", "#2563eb", 0, null],
      ["b", "#d97706", 0, null],
      ["__none__", "#d1d5db", 2, null],
    ]);
  });

  it("computes the long-term share by quantity, with undated stock in the total only", () => {
    expect(longTermRatio(cur)).toBeCloseTo((16 / 115) * 100, 9);
    expect(longTermRatio([row({ qty: 5, bucketIndex: -1 }), row({ qty: 5, bucketIndex: 1 })])).toBe(50);
    expect(longTermRatio([])).toBe(0);
    expect(longTermRatio([row({ qty: 5, bucketIndex: 1 }), row({ qty: -5, bucketIndex: 0 })])).toBe(0);
  });
});
