import { describe, expect, it } from "vitest";
import { TOTAL_ROW_ID } from "../tables";
import { ageNote } from "./averageAgeModel";
import { INITIAL_STATUS_FILTERS, buildStatusView, presetForClick, type StatusInputs } from "../status";
import { SORTED, month } from "./testRows";

// Ages at 2025-03-31: 240215001 is 13 months, 240101002 14, 250101003 2; IMP-1 has no age.
const cur = month(
  [
    { lot: "240215001", warehouse: "A", qty: 100 },
    { lot: "240101002", warehouse: "A", qty: 30 },
    { lot: "IMP-1", warehouse: "A", qty: 500 },
    { lot: "250101003", warehouse: "B", qty: 10, itemName: "전분" },
  ],
  "2025-03-31",
);
// At 2025-02-28 the first two are 12 and 13 months old.
const prev = month(
  [
    { lot: "240215001", warehouse: "A", qty: 100 },
    { lot: "240101002", warehouse: "A", qty: 50 },
  ],
  "2025-02-28",
);

function inputs(over: Partial<StatusInputs> = {}): StatusInputs {
  return {
    curRows: cur,
    cmpRows: prev,
    sortedBuckets: SORTED,
    measure: "qty",
    unit: "kg",
    mode: "full",
    showItemCode: false,
    statusOf: () => null,
    ...over,
  };
}

describe("average age in the status tables", () => {
  it("weighs by quantity, leaves undated Lots out, and compares with the comparison month", () => {
    const { table, ages } = buildStatusView("wh", inputs(), INITIAL_STATUS_FILTERS);
    const a = table.rows.find((r) => r.id === "A")!;
    // (100×13 + 30×14) ÷ 130 = 13.23; last month (100×12 + 50×13) ÷ 150 = 12.33.
    expect([a.cells["age:p"], a.cells["age:c"], a.cells["age:d"]]).toEqual([12.3, 13.2, 0.9]);
    expect(ageNote(ages.cur.get("A")!)).toBe(
      "수량 가중 평균 (Σ 수량×재고기간 ÷ Σ 수량) · 입고일을 알 수 없는 Lot 1건 제외",
    );
    // B has no stock last month: no change figure. The total averages every dated line: 1740 ÷ 140.
    expect(table.rows.find((r) => r.id === "B")!.cells["age:d"]).toBeNull();
    expect(table.total?.cells["age:c"]).toBe(12.4);
    expect(ages.cur.get(TOTAL_ROW_ID)?.unknownLots).toBe(1);
    expect(table.columns.filter((c) => c.group === "평균 재고기간(개월)").map((c) => c.label)).toEqual([
      "전월",
      "당월",
      "증감",
    ]);
  });

  it.each([
    ["cur", ["age:c"]],
    ["delta", ["age:c", "age:d"]],
  ] as const)("shows in mode %s the columns %j right after the row's name", (mode, keys) => {
    const { table } = buildStatusView("item", inputs({ mode }), INITIAL_STATUS_FILTERS);
    expect(table.columns.slice(1, 1 + keys.length).map((c) => c.key)).toEqual(keys);
    expect(table.columns.filter((c) => c.key.startsWith("age:"))).toHaveLength(keys.length);
  });

  it("averages the total over the rows kept by the long-term-only filter", () => {
    const f = { ...INITIAL_STATUS_FILTERS, longOnly: true };
    const { table } = buildStatusView("item", inputs({ mode: "cur" }), f);
    expect(table.rows.map((r) => r.cells["dim:name"])).toEqual(["설탕"]);
    expect(table.total?.cells["age:c"]).toBe(13.2);
  });

  it("opens an average's row without a contribution column", () => {
    const { table } = buildStatusView("wh", inputs(), INITIAL_STATUS_FILTERS);
    const row = table.rows.find((r) => r.id === "A")!;
    const ctx = { table, inputs: inputs(), filters: INITIAL_STATUS_FILTERS, unit: "kg" };
    expect(presetForClick(row, "age:d", ctx)).toEqual({ warehouse: "A" });
    expect(presetForClick(row, "age:p", ctx)).toEqual({ warehouse: "A", bucketBasis: "prev" });
  });
});
