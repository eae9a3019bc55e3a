import { describe, expect, it } from "vitest";
import { DEFAULT_STATUSES, pairByLot, type EvaluatedRow, type LotActions } from "../core";
import { buildCheckTable, planExecutionGroups, todoCards } from "./executionModel";
import { lotRow } from "./testRows";

/** Lots of both months with their plan then and now; undefined quantity = absent that month. */
interface Case {
  lot: string;
  prev?: number;
  cur?: number;
  then: string | null;
  now?: string | null;
  prevBucket?: number;
  warehouses?: number;
}

function run(cases: Case[]) {
  const prev: EvaluatedRow[] = [];
  const cur: EvaluatedRow[] = [];
  const then = new Map<string, string | null>();
  const now = new Map<string, string | null>();
  for (const c of cases) {
    const split = c.warehouses ?? 1;
    for (let w = 0; w < split; w++) {
      const warehouse = `W${w}`;
      if (c.prev !== undefined)
        prev.push(lotRow(c.lot, { qty: c.prev / split, warehouse, bucketIndex: c.prevBucket ?? 2 }));
      if (c.cur !== undefined)
        cur.push(lotRow(c.lot, { qty: c.cur / split, warehouse, uid: `${c.lot}-${w}` }));
    }
    then.set(lotRow(c.lot).lotKey, c.then);
    now.set(lotRow(c.lot).lotKey, c.now === undefined ? c.then : c.now);
  }
  const groups = planExecutionGroups(
    pairByLot(cur, prev),
    (k) => then.get(k) ?? null,
    (k) => now.get(k) ?? null,
    DEFAULT_STATUSES,
  );
  return groups;
}

describe("planExecutionGroups", () => {
  it("classifies each Lot once by its plan at the comparison month", () => {
    const groups = run([
      { lot: "gone", prev: 50, then: "scrap" },
      { lot: "half", prev: 100, cur: 40, then: "scrap" },
      { lot: "flat", prev: 100, cur: 100.0000005, then: "use", warehouses: 2 },
      { lot: "rise", prev: 100, cur: 120, then: "use" },
      { lot: "moved", prev: 30, cur: 30, then: "review", now: "scrap" },
      { lot: "newLot", cur: 70, then: "use" },
      { lot: "normalNoPlan", prev: 10, cur: 10, then: null, prevBucket: 0 },
      { lot: "normalPlanned", prev: 10, cur: 5, then: "review", prevBucket: 0 },
      { lot: "longNoPlan", prev: 20, cur: 20, then: null },
      { lot: "deleted", prev: 5, cur: 5, then: "old" },
    ]);
    expect(
      groups.map((g) => [g.plan, g.rows, g.goneRows, g.reducedRows, g.unchangedRows, g.changedRows]),
    ).toEqual([
      ["use", 2, 0, 0, 1, 0],
      ["review", 2, 0, 1, 1, 1],
      ["scrap", 2, 1, 1, 0, 0],
      ["old", 1, 0, 0, 1, 0],
      [null, 1, 0, 0, 1, 0],
    ]);
    const [use, , scrap] = groups;
    expect(use.prevQty).toBeCloseTo(200);
    expect(use.reduced).toBe(0); // the rise is not netted against anything
    expect(use.unchangedUids).toEqual(["flat-0", "flat-1"]);
    expect(scrap).toMatchObject({ prevQty: 150, curQty: 40, reduced: 110 });
  });

  it("rates each line and the total from the sums, and names deleted plans", () => {
    const groups = run([
      { lot: "a", prev: 100, cur: 50, then: "use" },
      { lot: "b", prev: 0, cur: 10, then: "review" },
      { lot: "c", prev: 300, cur: 300, then: "old" },
    ]);
    const table = buildCheckTable({
      groups,
      statuses: DEFAULT_STATUSES,
      cmpLabel: "2월",
      curLabel: "3월",
      unit: "kg",
    });
    expect(table.rows.map((r) => [r.id, r.cells.plan, r.cells.rate])).toEqual([
      ["use", "사용", 0.5],
      ["review", "검토", 0],
      ["old", "(삭제된 항목)", 0],
    ]);
    expect(table.total?.cells).toMatchObject({ plan: "합계", rows: 3, delta: -40, rate: 50 / 400 });
  });
});

describe("to-do cards", () => {
  it("counts Lots, totals the measure and names a deleted scrap status", () => {
    const rows = [
      lotRow("x", { qty: 10, warehouse: "A" }),
      lotRow("x", { qty: 5, warehouse: "B" }),
      lotRow("y", { qty: 1 }),
    ];
    const actions: LotActions = {
      undecided: rows,
      scrapPending: [],
      useDelayed: rows.slice(2),
      nextMove: [],
    };
    const statuses = DEFAULT_STATUSES.filter((s) => s.id !== "scrap");
    const cards = todoCards({
      actions,
      statuses,
      cmpLabel: "2025년 2월",
      measure: "qty",
      unit: "kg",
      decimals: 0,
    });
    expect(cards.map((c) => [c.title, c.value])).toEqual([
      ["(삭제된 항목) 계획 · 재고 남음", "0건 · 0 kg"],
      ["사용 계획 · 감소 없음", "1건 · 1 kg"],
      ["계획 미지정 장기 Lot", "2건 · 16 kg"],
    ]);
    expect(cards[1].description).toBe("2025년 2월부터 사용 계획이었는데 수량이 줄지 않음");
    const counted = todoCards({ actions, statuses, cmpLabel: "", measure: "count", unit: "kg", decimals: 2 });
    expect(counted[2].value).toBe("2건 · 2 건");
    const inTonnes = todoCards({ actions, statuses, cmpLabel: "", measure: "qty", unit: "t", decimals: 3 });
    expect(inTonnes[2].value).toBe("2건 · 0.016 t");
  });

  it("adds the card of plans past their due date when it is asked for", () => {
    const actions: LotActions = { undecided: [], scrapPending: [], useDelayed: [], nextMove: [] };
    const late = [lotRow("x", { qty: 10, warehouse: "A" }), lotRow("x", { qty: 5, warehouse: "B" })];
    const inputs = {
      actions,
      statuses: DEFAULT_STATUSES,
      cmpLabel: "2월",
      measure: "qty" as const,
      unit: "kg" as const,
    };
    const cards = todoCards({ ...inputs, decimals: 0, overdue: { rows: late, baseDate: "2025-03-28" } });
    expect(cards.map((c) => c.id)).toEqual(["scrapPending", "useDelayed", "undecided", "overdue"]);
    expect(cards[3]).toMatchObject({
      title: "처리 기한 지남",
      value: "1건 · 15 kg",
      description: "기한이 기준일(2025-03-28)보다 이른데 아직 재고가 남아 있음",
    });
  });
});
