import { describe, expect, it } from "vitest";
import { DEFAULT_REASONS, DEFAULT_STATUSES, makeLotKey, type EvaluatedRow, type LotRecords } from "../core";
import {
  INITIAL_PLAN_FILTERS,
  buildItemPlanTable,
  itemCellPreset,
  legendPreset,
  planEntries,
  reasonEntries,
  type OverviewInputs,
} from "./overviewModel";
import { lotRow } from "./testRows";

const reasonOf = (lot: string, reason: string, itemName = "설탕") => ({
  [makeLotKey(itemName, lot)]: { key: "", itemName, lot, status: null, reason, updatedAt: "" },
});
const planOf = (lot: string, status: string, itemName = "설탕") => ({
  [makeLotKey(itemName, lot)]: { key: "", itemName, lot, status, updatedAt: "" },
});

function inputs(curRows: EvaluatedRow[], over: Partial<OverviewInputs> = {}): OverviewInputs {
  return {
    curRows,
    cmpRows: null,
    statusAtCmp: () => null,
    statuses: DEFAULT_STATUSES,
    reasons: DEFAULT_REASONS,
    records: {},
    measure: "qty",
    unit: "kg",
    showItemCode: false,
    ...over,
  };
}

describe("item plan table", () => {
  it("counts a Lot of a deleted status as no plan and a Lot in two warehouses once by count", () => {
    const rows = [
      lotRow("L1", { warehouse: "A", qty: 60 }),
      lotRow("L1", { warehouse: "B", qty: 40 }),
      lotRow("L2", { qty: 30 }),
      lotRow("L3", { bucketIndex: 0, qty: 999 }),
    ];
    const records: LotRecords = { ...planOf("L1", "use"), ...planOf("L2", "gone") };
    const table = buildItemPlanTable(inputs(rows, { records, measure: "count" }), INITIAL_PLAN_FILTERS);
    expect(table.rows[0].cells).toMatchObject({ name: "설탕", long: 2, s_use: 1, s_review: 0, s_none: 1 });
    const entries = planEntries(inputs(rows, { records }), INITIAL_PLAN_FILTERS);
    expect(entries.find((e) => e.id === "__none__")?.cur).toBe(30);
  });

  it.each([
    [300, 500, "수요 감소"],
    [400, 400, "품질 이상"],
  ])("picks the main reason by quantity even when counting Lots (%i vs %i)", (a, b, main) => {
    const rows = [lotRow("L1", { qty: a }), lotRow("L2", { qty: b }), lotRow("L3", { qty: 900 })];
    const records: LotRecords = { ...reasonOf("L1", "quality"), ...reasonOf("L2", "demand") };
    const table = buildItemPlanTable(inputs(rows, { records, measure: "count" }), INITIAL_PLAN_FILTERS);
    expect(table.rows[0].cells.reason).toBe(main);
  });

  it("splits an item by code only when codes are shown, ordered by long-term stock", () => {
    const rows = [
      lotRow("L1", { itemCode: "C1", qty: 10 }),
      lotRow("L2", { itemCode: "C2", qty: 20 }),
      lotRow("L3", { itemName: "소금", qty: 25 }),
    ];
    const byCode = buildItemPlanTable(inputs(rows, { showItemCode: true }), INITIAL_PLAN_FILTERS);
    expect(byCode.rows.map((r) => [r.cells.code, r.cells.name, r.cells.long])).toEqual([
      ["", "소금", 25],
      ["C2", "설탕", 20],
      ["C1", "설탕", 10],
    ]);
    expect(byCode.total?.cells.code).toBe("합계 (3개 품목)");
    const byName = buildItemPlanTable(inputs(rows), INITIAL_PLAN_FILTERS);
    expect(byName.rows.map((r) => r.cells.long)).toEqual([30, 25]);
    expect(byName.columns.find((c) => c.key === "s_scrap")?.color).toBe("#dc2626");
  });
});

describe("filters and drill-downs", () => {
  const rows = [
    lotRow("L1", { g1: "당류", qty: 10 }),
    lotRow("L2", { itemName: "소금", itemCode: "S-9", g1: "", qty: 20 }),
  ];

  it("narrows bars and reasons together, by group and by search in name, code or Lot", () => {
    const f = { q: " s-9 ", groups: [""] };
    const records = planOf("L1", "use");
    expect(planEntries(inputs(rows, { records }), f).map((e) => e.cur)).toEqual([0, 0, 0, 20]);
    expect(reasonEntries(inputs(rows), f).at(-1)).toEqual({ id: "__none__", name: "사유 미입력", value: 20 });
    expect(legendPreset("__none__", f)).toEqual({
      bucket: "long",
      status: "__none__",
      q: " s-9 ",
      groups: [""],
    });
    expect(legendPreset("use", INITIAL_PLAN_FILTERS)).toEqual({ bucket: "long", status: "use" });
  });

  it.each([
    ["long", {}],
    ["s_use", { status: "use" }],
    ["s_none", { status: "__none__" }],
  ])("opens the Lots behind the %s column", (key, extra) => {
    expect(itemCellPreset("설탕", key)).toEqual({ itemName: "설탕", bucket: "long", ...extra });
  });
});
