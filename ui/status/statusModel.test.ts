import { describe, expect, it } from "vitest";
import type { ExportRow } from "../tables";
import {
  INITIAL_STATUS_FILTERS,
  buildStatusTable,
  presetForClick,
  statusFiltersChanged,
  type StatusFilters,
  type StatusInputs,
} from "./statusModel";
import { SORTED, month } from "../dashboard/testRows";

// 240215001 moves from "1년 이하" (1) to "1년 이상" (2); 240101002 stays in bucket 2 and falls 50 → 30.
const cur = month(
  [
    { lot: "240215001", warehouse: "A", qty: 100 },
    { lot: "240101002", warehouse: "A", qty: 30 },
    { lot: "250101003", warehouse: "B", qty: 10, itemName: "전분" },
  ],
  "2025-03-31",
);
const prev = month(
  [
    { lot: "240215001", warehouse: "A", qty: 100 },
    { lot: "240101002", warehouse: "A", qty: 50 },
    { lot: "230101009", warehouse: "C", qty: 5, itemName: "소금" },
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

function click(row: ExportRow, key: string, f: StatusFilters = INITIAL_STATUS_FILTERS, inp = inputs()) {
  return presetForClick(row, key, {
    table: buildStatusTable("wh", inp, f),
    inputs: inp,
    filters: f,
  });
}

describe("status table drill-downs", () => {
  const table = buildStatusTable("wh", inputs(), INITIAL_STATUS_FILTERS);
  const rowA = table.rows.find((r) => r.id === "A")!;

  it("opens a change figure with each line's contribution, a bucket move counting in both buckets", () => {
    expect(rowA.cells["b2:d"]).toBe(80);
    const up = click(rowA, "b2:d");
    expect(up).toMatchObject({ warehouse: "A", bucket: "2", bucketBasis: "both" });
    expect(up.contrib?.values).toEqual({ "설탕␟A␟240215001": 100, "설탕␟A␟240101002": -20 });
    expect(up.rowKeys).toEqual(["설탕␟A␟240215001", "설탕␟A␟240101002"]);
    expect(up.contrib?.label).toBe("1년 이상 증감 반영량");
    expect(click(rowA, "b1:d").contrib?.values).toEqual({ "설탕␟A␟240215001": -100 });
  });

  it("shows quantities in tonnes from the same kilogram rows and hands on contributions in kilograms", () => {
    const inTonnes = inputs({ unit: "t" });
    const row = buildStatusTable("wh", inTonnes, INITIAL_STATUS_FILTERS).rows.find((r) => r.id === "A")!;
    expect(row.cells["b2:d"]).toBeCloseTo(0.08, 12);
    // The detail list shows them in whatever unit is in force then, also after a later switch.
    const up = click(row, "b2:d", INITIAL_STATUS_FILTERS, inTonnes);
    expect(up.contrib).toMatchObject({
      label: "1년 이상 증감 반영량",
      values: { "설탕␟A␟240215001": 100, "설탕␟A␟240101002": -20 },
    });
    const counts = buildStatusTable("wh", inputs({ unit: "t", measure: "count" }), INITIAL_STATUS_FILTERS);
    const kgCounts = buildStatusTable("wh", inputs({ measure: "count" }), INITIAL_STATUS_FILTERS);
    expect(counts.rows).toEqual(kgCounts.rows);
  });

  it("opens a previous-month figure on last month's buckets and a ratio without a bucket", () => {
    expect(click(rowA, "b2:p")).toEqual({ warehouse: "A", bucket: "2", bucketBasis: "prev" });
    expect(click(rowA, "ltr:c")).toEqual({ warehouse: "A" });
    expect(click(rowA, "lt:c")).toEqual({ warehouse: "A", bucket: "long" });
  });

  it("carries the page's warehouse filter into item figures, not into a warehouse row", () => {
    const f = { ...INITIAL_STATUS_FILTERS, warehouses: ["A", "B"], q: "설" };
    const items = buildStatusTable("item", inputs({ mode: "cur" }), f);
    const sugar = items.rows.find((r) => r.drill?.itemName === "설탕")!;
    expect(
      presetForClick(sugar, "tot:c", {
        table: items,
        inputs: inputs({ mode: "cur" }),
        filters: f,
      }),
    ).toEqual({
      itemName: "설탕",
      warehouses: ["A", "B"],
      q: "설",
    });
    const wh = buildStatusTable("wh", inputs(), f);
    expect(
      click(
        wh.rows.find((r) => r.id === "A")!,
        "tot:c",
        f,
      ),
    ).toEqual({ warehouse: "A", q: "설" });
  });

  it("drops items whose only long-term stock was last month when asked for long-term items only", () => {
    const f = { ...INITIAL_STATUS_FILTERS, longOnly: true };
    const items = buildStatusTable("item", inputs(), f);
    expect(items.rows.map((r) => r.drill?.itemName)).toEqual(["설탕"]);
    expect(items.total?.cells["tot:c"]).toBe(130);
  });

  it("labels blank item names and empty groups but drills with the raw values", () => {
    const blank = month([{ lot: "250101001", itemName: "" }], "2025-03-31");
    const items = buildStatusTable("item", inputs({ curRows: blank, cmpRows: null }), INITIAL_STATUS_FILTERS);
    expect(items.rows[0].cells["dim:name"]).toBe("(품명 빈칸)");
    expect(items.rows[0].drill).toEqual({ itemName: "" });
    const groups = buildStatusTable("group", inputs(), { ...INITIAL_STATUS_FILTERS, splitG2: true });
    expect(groups.rows[0].cells["dim:g1"]).toBe("(품목군 미지정)");
    expect(groups.rows[0].drill).toEqual({ g1: "", g2: "" });
  });
});

describe("filter reset", () => {
  it("is enabled after unticking the long-term box alone", () => {
    expect(statusFiltersChanged(INITIAL_STATUS_FILTERS)).toBe(false);
    expect(statusFiltersChanged({ ...INITIAL_STATUS_FILTERS, longTerm: false })).toBe(true);
  });
});
