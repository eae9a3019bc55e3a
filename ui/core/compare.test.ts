import { describe, expect, it } from "vitest";
import { evaluateRows } from "./ageing";
import {
  FLOW_KINDS,
  bucketMovements,
  changeKind,
  longTermFlows,
  lotActions,
  monthFlows,
  lotChangeKind,
  nextMonthMoves,
  pairByLot,
  pairByRow,
  relativeChange,
  warehouseTransfer,
} from "./compare";
import { plansByLot, randomMonths, row } from "./fixtures";
import { DEFAULT_SETTINGS } from "./settings";
import type { EvaluatedRow, FlowContribution, Tally } from "./types";

const BUCKETS = DEFAULT_SETTINGS.buckets;
const side = (qty: number, bucketIndex = 0) => ({ qty, bucketIndex });

describe("change kinds", () => {
  it.each([
    [side(1), null, "new"],
    [null, side(1), "gone"],
    [null, null, "same"],
    [side(100, 2), side(50, 1), "moved"],
    [side(10.000000002), side(10), "up"],
    [side(9.999999998), side(10), "down"],
    [side(10.0000000005), side(10), "same"],
  ])("changeKind(%j, %j) = %s", (cur, prev, kind) => {
    expect(changeKind(cur, prev)).toBe(kind);
  });

  it("treats Lot quantities within 1e-6 in the same bucket as unchanged", () => {
    expect(lotChangeKind(side(99.9999995, 1), side(100, 1))).toBe("same");
    expect(lotChangeKind(side(99.99999, 1), side(100, 1))).toBe("down");
    expect(lotChangeKind(side(99.9999995, 2), side(100, 1))).toBe("moved");
  });

  it("finds the quantity that only changed warehouse", () => {
    expect(
      warehouseTransfer([
        { warehouse: "A", prev: 100, cur: 0 },
        { warehouse: "B", prev: 20, cur: 100 },
        { warehouse: "C", prev: 0, cur: 20 },
      ]),
    ).toBe(100);
    expect(
      warehouseTransfer([
        { warehouse: "A", prev: 120, cur: 0 },
        { warehouse: "B", prev: 0, cur: 100 },
      ]),
    ).toBe(100);
    expect(
      warehouseTransfer([
        { warehouse: "A", prev: 1, cur: 1 + 5e-7 },
        { warehouse: "B", prev: 5e-7, cur: 0 },
      ]),
    ).toBe(0);
  });

  it("gives relative changes", () => {
    expect(relativeChange(5, 0)).toBeNull();
    expect(relativeChange(5, 10)).toBe(-0.5);
    expect(relativeChange(-5, -10)).toBe(0.5);
  });
});

describe("pairing", () => {
  it("merges a Lot's lines and separates a warehouse transfer from real change", () => {
    const prev = [
      row({ warehouse: "B", qty: 50, bucketIndex: 1, amount: 5 }),
      row({ warehouse: "A", qty: 100, bucketIndex: 1, src: 3 }),
    ];
    const cur = [row({ warehouse: "A", qty: 150, bucketIndex: 1, itemCode: "C1" })];
    const [pair] = pairByLot(cur, prev);
    expect(pair).toMatchObject({ change: "same", qtyDelta: 0, transferQty: 50 });
    expect(pair.byWarehouse).toEqual([
      { warehouse: "A", prev: 100, cur: 150 },
      { warehouse: "B", prev: 50, cur: 0 },
    ]);
    expect(pair.prev).toMatchObject({ warehouse: "B, A", qty: 150, amount: 5, rowKey: pair.rowKey });
    expect(pair.prev).not.toHaveProperty("uid");
    expect(pair.prev).not.toHaveProperty("src");
    expect(pair.cur).not.toHaveProperty("amount");
    expect(pair.cur?.itemCode).toBe("C1");
    expect(longTermFlows([pair]).increase.qty + longTermFlows([pair]).decrease.qty).toBe(0);

    const rows = pairByRow(cur, prev);
    expect(
      rows.map((p) => [p.cur?.warehouse ?? null, p.prev?.warehouse, p.change, p.qtyDelta, p.transferQty]),
    ).toEqual([
      ["A", "A", "same", 50, 50],
      [null, "B", "same", -50, 50],
    ]);
  });

  it("orders pairs by first occurrence, current month first", () => {
    const cur = [row({ lot: "L2" }), row({ lot: "L1" }), row({ lot: "L2", warehouse: "2창고" })];
    const prev = [row({ lot: "L3" }), row({ lot: "L1" })];
    expect(
      pairByLot(cur, prev).map((p) => [p.rowKey.split("\u241F")[1], p.curRows.length, p.change]),
    ).toEqual([
      ["L2", 2, "new"],
      ["L1", 1, "same"],
      ["L3", 0, "gone"],
    ]);
    expect(pairByLot(cur, null).map((p) => p.change)).toEqual(["new", "new"]);
  });

  it("lets a later current line of the same row key replace an earlier one", () => {
    const a = row({ qty: 1 });
    const b = row({ qty: 2 });
    const [pair] = pairByRow([a, b], []);
    expect(pair.cur).toBe(b);
  });
});

describe("flows and movements", () => {
  it("counts a Lot that aged into long-term stock as new long-term stock", () => {
    const pairs = pairByLot([row({ qty: 80, bucketIndex: 1 })], [row({ qty: 100, bucketIndex: 0 })]);
    expect(pairs[0].change).toBe("moved");
    const flow = longTermFlows(pairs);
    expect(flow.newIn).toMatchObject({ qty: 80, count: 1 });
    expect(flow.contributions.newIn).toEqual([{ rowKey: pairs[0].curRows[0].rowKey, qty: 80 }]);
    const mv = bucketMovements(pairs);
    expect(mv.get(0)?.movedOut.qty).toBe(100);
    expect(mv.get(1)?.movedIn.qty).toBe(80);
  });

  it("counts a Lot that is long-term only in a later comparison month as gone", () => {
    const pairs = pairByLot([row({ qty: 10, bucketIndex: 0 })], [row({ qty: 10, bucketIndex: 1 })]);
    const flow = longTermFlows(pairs);
    expect(pairs[0].change).toBe("moved");
    expect(flow.gone).toMatchObject({ qty: 10, count: 1 });
    expect(flow.contributions.gone[0].qty).toBe(-10);
  });

  it("ignores a long-term change within the tolerance and lists signed line differences", () => {
    expect(
      longTermFlows(
        pairByLot([row({ qty: 99.9999995, bucketIndex: 2 })], [row({ qty: 100, bucketIndex: 2 })]),
      ).decrease.qty,
    ).toBe(0);
    const prev = [row({ warehouse: "A", qty: 100, bucketIndex: 2, amount: 10 })];
    const cur = [
      row({ warehouse: "A", qty: 30, bucketIndex: 2, amount: 4 }),
      row({ warehouse: "B", qty: 90, bucketIndex: 2, amount: 9 }),
    ];
    const flow = longTermFlows(pairByLot(cur, prev));
    expect(flow.increase).toMatchObject({ qty: 20, count: 0, amount: 3 });
    expect(flow.contributions.increase.map((c) => c.qty)).toEqual([-70, 90]);
  });

  it("keeps the amount signed so the amount flow balances when quantity and amount move apart", () => {
    const prev = [
      row({ lot: "UP", qty: 100, bucketIndex: 2, amount: 1000 }),
      row({ lot: "DOWN", qty: 100, bucketIndex: 1, amount: 500 }),
      row({ lot: "OLD", qty: 10, bucketIndex: 1, amount: 70 }),
    ];
    const cur = [
      row({ lot: "UP", qty: 120, bucketIndex: 2, amount: 800 }),
      row({ lot: "DOWN", qty: 60, bucketIndex: 1, amount: 650 }),
      row({ lot: "NEW", qty: 5, bucketIndex: 3, amount: 40 }),
    ];
    const f = longTermFlows(pairByLot(cur, prev));
    expect(f.increase).toMatchObject({ qty: 20, count: 0, amount: -200 });
    expect(f.decrease).toMatchObject({ qty: 40, count: 0, amount: -150 });
    const balance = (m: (t: Tally) => number) =>
      m(f.prev) + m(f.newIn) + m(f.increase) - m(f.decrease) - m(f.gone) - m(f.cur);
    expect(balance((t) => t.amount)).toBe(0);
    expect(balance((t) => t.qty)).toBe(0);
  });

  it.each([1, 2, 3, 4, 5])(
    "balances every bucket and the long-term flow over random months (seed %i)",
    (seed) => {
      const months = randomMonths(seed, 400);
      const settings = DEFAULT_SETTINGS;
      const lots = {};
      const prev = evaluateRows({ rows: months.prev, baseDate: "2025-02-28" }, settings, lots);
      const cur = evaluateRows({ rows: months.cur, baseDate: "2025-03-31" }, settings, lots);
      const pairs = pairByLot(cur, prev);

      const mv = bucketMovements(pairs);
      expect(mv.size).toBeGreaterThan(2);
      for (const m of mv.values()) {
        const sum = (f: (t: Tally) => number) =>
          f(m.prev) + f(m.newIn) + f(m.movedIn) - f(m.movedOut) + f(m.qtyChange) - f(m.gone) - f(m.cur);
        expect(Math.abs(sum((t) => t.qty))).toBeLessThan(1e-6);
        expect(sum((t) => t.count)).toBe(0);
      }

      const f = longTermFlows(pairs);
      expect(
        Math.abs(f.prev.qty + f.newIn.qty + f.increase.qty - f.decrease.qty - f.gone.qty - f.cur.qty),
      ).toBeLessThan(1e-6);
      expect(f.prev.count + f.newIn.count - f.gone.count).toBe(f.cur.count);
      const total = (list: FlowContribution[]) => list.reduce((s, c) => s + c.qty, 0);
      expect(total(f.contributions.newIn)).toBeCloseTo(f.newIn.qty, 6);
      expect(total(f.contributions.gone)).toBeCloseTo(-f.gone.qty, 6);
      expect(total(f.contributions.cur)).toBeCloseTo(f.cur.qty, 6);
      expect(total(f.contributions.increase)).toBeCloseTo(f.increase.qty, 6);
      expect(total(f.contributions.decrease)).toBeCloseTo(-f.decrease.qty, 6);
      expect(f.newIn.count + f.gone.count + f.increase.qty).toBeGreaterThan(0);

      const rowPairs = pairByRow(cur, prev);
      expect(rowPairs.reduce((s, p) => s + p.qtyDelta, 0)).toBeCloseTo(
        pairs.reduce((s, p) => s + p.qtyDelta, 0),
        6,
      );
      // A line takes its change and transfer from its Lot's pair, which the row pairing works out apart.
      const lotPairOf = new Map(pairs.map((p) => [p.rowKey, p]));
      for (const p of rowPairs) {
        const lot = lotPairOf.get((p.cur ?? p.prev)!.lotKey)!;
        expect([p.change, p.transferQty]).toEqual([lot.change, lot.transferQty]);
      }
      expect(rowPairs.some((p) => p.transferQty > 0)).toBe(true);

      // The dashboard reads the same totals, line counts and transfers from the grouped rows, without pairs.
      const { contributions, ...totals } = f;
      const lines = Object.fromEntries(FLOW_KINDS.map((kind) => [kind, contributions[kind].length]));
      const transfers = pairs.filter((p) => p.transferQty > 0).length;
      expect(monthFlows(cur, prev)).toEqual({ ...totals, lines, transfers });
    },
  );
});

describe("Lot actions", () => {
  const r = (over: Partial<EvaluatedRow>) =>
    row({ receivedDate: "2024-01-01", months: 14, bucketIndex: 2, ...over });

  it("moves a row to the next bucket when its age at next month's base date crosses a bound", () => {
    const edge = r({ receivedDate: "2024-07-31", months: 6, bucketIndex: 0 });
    const stays = r({ lot: "L2", receivedDate: "2024-09-15", months: 4, bucketIndex: 0 });
    const undated = r({ lot: "L3", receivedDate: null, months: null, bucketIndex: -1 });
    expect(nextMonthMoves([edge, stays, undated], BUCKETS, "fullMonth", "2025-01-31")).toEqual([
      { row: edge, toBucket: 1 },
    ]);
  });

  it("finds undecided, scrap-pending and use-delayed Lots", () => {
    const cur = [
      r({ lot: "U" }),
      r({ lot: "S", bucketIndex: 0 }),
      r({ lot: "D", qty: 100 }),
      r({ lot: "D", qty: 0, warehouse: "2창고" }),
      r({ lot: "R", qty: 50 }),
      r({ lot: "N" }),
    ];
    const plans = plansByLot({ S: "scrap", D: "use", R: "use", N: "scrap" });
    const cmp = [r({ lot: "S" }), r({ lot: "D", qty: 100.0000005 }), r({ lot: "R", qty: 80 })];
    const atCmp = (key: string) =>
      ({ S: "scrap", D: "use", R: "use", N: "scrap" })[key.split("\u241F")[1]] ?? null;
    const out = lotActions(cur, cmp, plans, atCmp, BUCKETS, "fullMonth", "2025-03-31");
    expect(out.undecided.map((x) => x.lot)).toEqual(["U"]);
    expect(out.scrapPending.map((x) => x.lot)).toEqual(["S"]);
    expect(out.useDelayed.map((x) => x.warehouse)).toEqual(["1창고", "2창고"]);

    const alone = lotActions(cur, null, plans, null, BUCKETS, "fullMonth", "2025-03-31");
    expect(alone.scrapPending).toEqual([]);
    expect(alone.useDelayed).toEqual([]);
    expect(alone.undecided).toHaveLength(1);
    expect(
      lotActions(
        [r({ receivedDate: "2024-09-30", months: 6, bucketIndex: 0 })],
        null,
        plans,
        null,
        BUCKETS,
        "fullMonth",
        "2025-03-31",
      ).nextMove,
    ).toHaveLength(1);
  });
});
