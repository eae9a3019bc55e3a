import { describe, expect, it } from "vitest";
import type { HistoryEntry, LotRecord, StockSnapshot } from "../core";
import { DEFAULT_SETTINGS } from "../core";
import { canApplyOverride, historyTag, monthlyTrend, receiptFact } from "./lotPanelModel";
import { month } from "../dashboard/testRows";

const record = (over: Partial<LotRecord> = {}): LotRecord => ({
  key: "설탕␟IMP-A23",
  itemName: "설탕",
  lot: "IMP-A23",
  status: null,
  updatedAt: "",
  ...over,
});

function snap(m: string, baseDate: string, rows: StockSnapshot["rows"]): StockSnapshot {
  return {
    month: m,
    baseDate,
    fileName: "",
    importedAt: "",
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: 0,
    rows,
    importReport: null,
  };
}

describe("monthlyTrend", () => {
  it("gives every stored month, ages each at its own base date and marks months without stock", () => {
    const snapshots = {
      "2025-01": snap("2025-01", "2025-01-31", [
        { itemName: "설탕", lot: "240215001", warehouse: "A", qty: 1500, uid: "o0" },
        { itemName: "설탕", lot: "240215001", warehouse: "B", qty: 500, uid: "o1" },
      ]),
      "2025-03": snap("2025-03", "2025-03-31", [
        { itemName: "전분", lot: "1", warehouse: "A", qty: 1, uid: "o0" },
      ]),
    };
    const trend = monthlyTrend(
      "설탕␟240215001",
      ["2025-03", "2025-01"],
      snapshots,
      DEFAULT_SETTINGS,
      {},
      0.001,
      2,
    );
    expect(trend).toEqual([
      { month: "2025-01", qty: 2000, warehouses: "A 1.5, B 0.5", months: 11, bucket: 1 },
      { month: "2025-03", qty: 0, warehouses: "", months: null, bucket: null },
    ]);
  });

  it("uses the receipt-date override of the Lot record", () => {
    const snapshots = {
      "2025-03": snap("2025-03", "2025-03-31", [
        { itemName: "설탕", lot: "IMP-A23", warehouse: "A", qty: 1, uid: "o0" },
      ]),
    };
    const lots = { "설탕␟IMP-A23": record({ receivedOverride: "2023-05-10" }) };
    expect(
      monthlyTrend("설탕␟IMP-A23", ["2025-03"], snapshots, DEFAULT_SETTINGS, lots, 1, 2)[0],
    ).toMatchObject({
      months: 22,
      bucket: 2,
    });
  });
});

describe("receipt date facts", () => {
  it("needs checking for an undated Lot, and names the source of a date", () => {
    expect(receiptFact(month([{ lot: "IMP-A23" }], "2025-03-31"), undefined, "IMP-A23")).toEqual({
      date: null,
      source: "",
    });
    const lots = { "설탕␟IMP-A23": record({ receivedOverride: "2023-05-10" }) };
    const lines = month([{ lot: "IMP-A23" }], "2025-03-31", lots);
    expect(receiptFact(lines, lots["설탕␟IMP-A23"], "IMP-A23")).toEqual({
      date: "2023-05-10",
      source: " (직접 지정)",
    });
    expect(receiptFact([], undefined, "240101001")).toEqual({
      date: "2024-01-01",
      source: " (Lot 번호 기준)",
    });
  });

  it.each([
    ["2024-02-30", undefined, false],
    ["2023-05-10", "2023-05-10", false],
    ["2023-05-11", "2023-05-10", true],
    ["", "2023-05-10", true],
    ["", undefined, false],
  ])("apply for %s over %s: %s", (field, stored, enabled) => {
    expect(canApplyOverride(field, record({ receivedOverride: stored }), false)).toBe(enabled);
  });
});

describe("historyTag", () => {
  const entry = (over: Partial<HistoryEntry>): HistoryEntry => ({
    id: "h",
    key: "k",
    kind: "status",
    content: "",
    month: null,
    createdAt: "",
    ...over,
  });
  it.each([
    [entry({ kind: "memo" }), "메모"],
    [entry({ kind: "date" }), "입고일"],
    [entry({ content: "사유 변경: 없음 → 재고과다" }), "사유"],
    [entry({ content: "일괄 입력 (3월) 사유 변경: 없음 → 재고과다", batch: "b" }), "계획"],
    [entry({ content: "처리 계획 변경: 미지정 → 폐기", statusTo: "scrap" }), "계획"],
    [entry({ content: "담당 변경: 없음 → 생산팀" }), "담당"],
    [entry({ content: "기한 변경: 없음 → 2025-04-30" }), "기한"],
    [entry({ content: "일괄 입력 (3월) 기한 변경: 없음 → 2025-04-30", batch: "b" }), "계획"],
  ])("tags %# as %s", (e, tag) => {
    expect(historyTag(e)).toBe(tag);
  });
});
