import { describe, expect, it } from "vitest";
import type { StockRow } from "../core";
import { emptyItemGroups, normalizeItemGroups, setItemGroup } from "../import";
import {
  filterCounts,
  groupExportTable,
  itemLines,
  scanItemNames,
  setGroupField,
  visibleLines,
  yearMonthShort,
  type ItemLine,
} from "./itemList";

const row = (itemName: string, i = 0): StockRow => ({
  itemName,
  lot: `L${i}`,
  warehouse: "1창고",
  qty: 1,
  uid: `o${i}`,
});

const month = (m: string, ...names: string[]) => ({ month: m, rows: names.map(row) });

const groups = (items: Record<string, { g1?: string; g2?: string }>) =>
  normalizeItemGroups({ items: Object.entries(items).map(([name, g]) => ({ name, ...g })) });

const byKey = (lines: ItemLine[]) => Object.fromEntries(lines.map((l) => [l.key, l]));

describe("item list", () => {
  // Given out of order on purpose: the scan sorts the months itself.
  const scan = scanItemNames([
    month("2025-03", "pa6  1013", "물엿", "  "),
    month("2025-01", "PA6 1013", "설탕"),
    month("2025-02", "PA6 1013"),
  ]);

  it("joins spellings of one name, named as in the latest month, with first and last month", () => {
    const lines = byKey(itemLines(scan, emptyItemGroups(), "2025-03"));
    expect(Object.keys(lines).sort()).toEqual(["pa6 1013", "물엿", "설탕"]);
    expect(lines["pa6 1013"]).toMatchObject({ name: "pa6  1013", first: "2025-01", last: "2025-03" });
    expect(lines["설탕"]).toMatchObject({ first: "2025-01", last: "2025-01", isNew: false });
    expect(lines["물엿"].isNew).toBe(true);
  });

  it("marks nothing new in the earliest month or without a current month", () => {
    expect(itemLines(scan, emptyItemGroups(), "2025-01").some((l) => l.isNew)).toBe(false);
    expect(itemLines(scan, emptyItemGroups(), null).some((l) => l.isNew)).toBe(false);
    const single = scanItemNames([month("2025-03", "물엿")]);
    expect(itemLines(single, emptyItemGroups(), "2025-03")[0].isNew).toBe(false);
  });

  it("lists group entries without data apart, orders ungrouped lines first, and counts the filters", () => {
    const store = groups({ "PA6 1013": { g1: "수지" }, 단종품: { g2: "기타" } });
    const lines = itemLines(scan, store, "2025-03");
    // Korean order puts Hangul before Latin letters.
    expect(lines.map((l) => l.name)).toEqual(["물엿", "설탕", "단종품", "pa6  1013"]);
    expect(byKey(lines)["단종품"]).toMatchObject({ noData: true, first: "", last: "", g2: "기타" });
    expect(filterCounts(lines)).toEqual({ all: 3, none: 2, new: 1, nodata: 1 });

    expect(visibleLines(lines, "all", " PA6 ").map((l) => l.key)).toEqual(["pa6 1013"]);
    expect(visibleLines(lines, "all", "수지").map((l) => l.key)).toEqual(["pa6 1013"]);
    expect(visibleLines(lines, "all", "기타")).toEqual([]);
    expect(visibleLines(lines, "nodata", "기타").map((l) => l.key)).toEqual(["단종품"]);

    const withoutNoData = setItemGroup(store, "단종품", "", "");
    expect(filterCounts(itemLines(scan, withoutNoData, "2025-03")).nodata).toBe(0);
  });

  it("exports every line by name, with month labels and the no-data text", () => {
    const table = groupExportTable(itemLines(scan, groups({ 단종품: { g1: "X" } }), "2025-03"));
    expect(table.title).toBe("품목군");
    expect(table.rows.map((r) => [r.cells.name, r.cells.first, r.cells.last])).toEqual([
      ["단종품", "데이터 없음", ""],
      ["물엿", "2025년 3월", "2025년 3월"],
      ["설탕", "2025년 1월", "2025년 1월"],
      ["pa6  1013", "2025년 1월", "2025년 3월"],
    ]);
  });

  it("shows months as YY.MM", () => {
    expect(yearMonthShort("2025-03")).toBe("25.03");
  });
});

describe("typing one group field", () => {
  it("keeps the other field and removes the entry when the last group is cleared", () => {
    const one = setGroupField(emptyItemGroups(), "PA6 1013", "g1", "수지");
    expect(one.items["pa6 1013"]).toMatchObject({ name: "PA6 1013", g1: "수지", g2: "" });

    const both = setGroupField(one, "pa6  1013", "g2", "나일론");
    expect(both.items["pa6 1013"]).toMatchObject({ name: "PA6 1013", g1: "수지", g2: "나일론" });

    const g1Cleared = setGroupField(both, "pa6  1013", "g1", "");
    expect(g1Cleared.items["pa6 1013"]).toMatchObject({ g1: "", g2: "나일론" });

    const none = setGroupField(g1Cleared, "PA6 1013", "g2", "  ");
    expect(Object.keys(none.items)).toEqual([]);
  });
});
