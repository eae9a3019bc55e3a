import { describe, expect, it } from "vitest";
import { row } from "./fixtures";
import { LOT_ISSUE_KINDS, detectIssues, groupIssuesByKind, statusAtMonth, warnCount } from "./issues";
import type { HistoryEntry, LotRecords } from "./types";

const BASE = "2025-03-31";

describe("detectIssues", () => {
  it("reports each problem of a row in order, with its note", () => {
    const rows = [
      row({ itemName: "  ", lot: "LOT없음", qty: 0 }),
      row({ lot: "IMP-A23", qty: -1.5 }),
      row({ lot: "IMP-B", receivedDate: "2024-01-01" }),
      row({ lot: "250415-1", receivedDate: "2025-04-15" }),
      row({ lot: "250331-1", receivedDate: "2025-03-31", qty: 1e-7 }),
    ];
    const issues = detectIssues(rows, null, BASE);
    expect(issues.map((i) => [rows.indexOf(i.row), i.kind, i.note])).toEqual([
      [0, "blankItem", "품명 빈칸"],
      [0, "noLot", "Lot 빈칸 → LOT없음"],
      [0, "nonPositive", "수량 0"],
      [1, "lotFormat", "Lot 'IMP-A23' 날짜 해석 불가"],
      [1, "nonPositive", "수량 -1.5"],
      [3, "futureLot", "입고일 2025-04-15 > 기준일 2025-03-31"],
    ]);
    expect(warnCount(issues)).toBe(6);
  });

  it("reports a grown Lot once, on its first current row, with rounded sums", () => {
    const cur = [
      row({ qty: 60 }),
      row({ warehouse: "2창고", qty: 70.00000004 }),
      row({ lot: "240202-02", qty: 5 }),
    ];
    const cmp = [row({ qty: 100 }), row({ lot: "240202-02", qty: 5 }), row({ lot: "240303-03", qty: 1 })];
    const issues = detectIssues(cur, cmp, BASE);
    expect(issues).toEqual([
      {
        kind: "qtyIncrease",
        row: cur[0],
        note: "전월 100 → 당월 130 (품명·Lot 합계)",
        lotQty: { before: 100, now: 130.00000004 },
      },
    ]);
    expect(warnCount(issues)).toBe(0);
    expect(detectIssues([row({ qty: 100.0000005 })], [row({ qty: 100 })], BASE)).toEqual([]);
    expect(detectIssues(cur, null, BASE)).toEqual([]);
  });

  it("groups issues by kind in order of first occurrence", () => {
    const issues = detectIssues([row({ lot: "IMP" }), row({ itemName: "", lot: "IMP2" })], null, BASE);
    const groups = groupIssuesByKind(issues);
    expect([...groups.keys()]).toEqual(["lotFormat", "blankItem"]);
    expect(groups.get("lotFormat")).toHaveLength(2);
    expect(LOT_ISSUE_KINDS.map((k) => k.kind)).toEqual([
      "blankItem",
      "noLot",
      "lotFormat",
      "futureLot",
      "nonPositive",
      "qtyIncrease",
    ]);
  });
});

describe("statusAtMonth", () => {
  const K = "원료A\u241FL1";
  const records: LotRecords = {
    [K]: { key: K, itemName: "원료A", lot: "L1", status: "scrap", updatedAt: "" },
    other: { key: "other", itemName: "x", lot: "y", status: "use", updatedAt: "" },
  };
  const h = (over: Partial<HistoryEntry>): HistoryEntry => ({
    id: "h",
    key: K,
    kind: "status",
    content: "",
    month: null,
    createdAt: "2025-01-01T00:00:00.000Z",
    ...over,
  });

  it("is the current status without a month or without plan changes", () => {
    expect(statusAtMonth([h({ statusFrom: null, statusTo: "use" })], records, null)(K)).toBe("scrap");
    expect(statusAtMonth([], records, "2025-04")("other")).toBe("use");
    expect(statusAtMonth([], records, "2025-04")("missing")).toBeNull();
    // Reason changes and memos carry no statusTo and are not plan changes.
    expect(statusAtMonth([h({ content: "사유" }), h({ kind: "memo" })], records, "2025-04")(K)).toBe("scrap");
  });

  it("falls back to the first change's previous status when every change came later", () => {
    const history = [h({ month: "2025-05", statusFrom: "review", statusTo: "scrap" })];
    expect(statusAtMonth(history, records, "2025-04")(K)).toBe("review");
  });

  it("keeps the last change made at or before the month, in time order", () => {
    const history = [
      h({ createdAt: "2025-03-10T00:00:00.000Z", month: "2025-03", statusFrom: "use", statusTo: "review" }),
      h({ createdAt: "2025-02-01T00:00:00.000Z", month: null, statusFrom: null, statusTo: "use" }),
      h({ createdAt: "2025-05-01T00:00:00.000Z", month: "2025-05", statusFrom: "review", statusTo: "scrap" }),
    ];
    const at = (m: string) => statusAtMonth(history, records, m)(K);
    expect([at("2025-01"), at("2025-03"), at("2025-04"), at("2025-06")]).toEqual([
      "use",
      "review",
      "review",
      "scrap",
    ]);
  });

  it("treats a removed plan as a change to no plan", () => {
    const history = [
      h({ createdAt: "2025-02-01T00:00:00.000Z", month: "2025-02", statusFrom: null, statusTo: "use" }),
      h({ createdAt: "2025-03-01T00:00:00.000Z", month: "2025-03", statusFrom: "use", statusTo: null }),
    ];
    expect(statusAtMonth(history, records, "2025-03")(K)).toBeNull();
    expect(statusAtMonth(history, records, "2025-02")(K)).toBe("use");
  });
});
