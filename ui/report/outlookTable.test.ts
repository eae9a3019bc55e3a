import { describe, expect, it } from "vitest";
import { DEFAULT_BUCKETS, newTally, sortBuckets, type OutlookMonth, type Tally } from "../core";
import { outlookCells, outlookExportTable, outlookHeader, outlookLines } from "./outlookTable";

const tally = (qty: number): Tally => ({ ...newTally(), qty, count: 1 });
const month: OutlookMonth = {
  month: "2025-06",
  baseDate: "2025-06-30",
  stock: new Map([
    [-1, tally(100)],
    [0, tally(1000)],
    [2, tally(2500)],
    [3, tally(1500)],
  ]),
  entering: new Map([[2, tally(2500)]]),
  removed: tally(400),
  ratio: 78.1234,
};
const sorted = sortBuckets(DEFAULT_BUCKETS);

describe("the outlook table of the report", () => {
  it("shows what enters each long-term bucket, the long-term stock without bucket −1, and the ratio", () => {
    const [line] = outlookLines([month], sorted, true);
    expect(outlookHeader(sorted, true)).toEqual([
      "월",
      "1년 이하 진입",
      "1년 이상 진입",
      "2년 이상 진입",
      "장기재고",
      "장기 비율",
      "계획 처리 제외",
    ]);
    expect(outlookCells(line, "t", 1)).toEqual(["2025년 6월", "0.0", "2.5", "0.0", "4.0", "78.1%", "0.4"]);
  });

  it("leaves the removal column out while plans are not taken out, and exports figures as numbers", () => {
    const lines = outlookLines([month], sorted, false);
    const header = outlookHeader(sorted, false);
    expect(outlookCells(lines[0], "kg", 0)).toHaveLength(header.length);
    const table = outlookExportTable(lines, header, "t");
    expect(table.columns.map((c) => c.kind)).toEqual([
      "text",
      "number",
      "number",
      "number",
      "number",
      "percent",
    ]);
    expect(table.rows[0].cells).toEqual({ c0: "2025년 6월", c1: 0, c2: 2.5, c3: 0, c4: 4, c5: 0.781234 });
  });
});
