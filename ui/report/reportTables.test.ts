import { describe, expect, it } from "vitest";
import {
  DEFAULT_BUCKETS,
  DEFAULT_STATUSES,
  sortBuckets,
  type EvaluatedRow,
  type HistoryEntry,
} from "../core";
import { plansByLot } from "../core/fixtures";
import { commentKey, consumptionGroups, consumptionLines, scrapItems, scrapLines } from "./reportLines";
import { longTermUsageTable, planHistoryStart, useClassRows } from "./reportTables";

const BUCKETS = sortBuckets(DEFAULT_BUCKETS);
const noPlans = plansByLot({});

/** An evaluated stock line in kilograms; the Lot key is item and Lot, the row key adds the warehouse. */
function line(p: Partial<EvaluatedRow> & { lot: string; qty: number }): EvaluatedRow {
  const itemName = p.itemName ?? "포도당";
  const warehouse = p.warehouse ?? "A";
  return {
    itemName,
    warehouse,
    uid: `${p.lot}/${warehouse}`,
    lotKey: `${itemName}␟${p.lot}`,
    rowKey: `${itemName}␟${warehouse}␟${p.lot}`,
    receivedDate: null,
    months: null,
    bucketIndex: 2,
    ...p,
  };
}

describe("planHistoryStart", () => {
  const entry = (month: string | null, statusTo?: string | null, kind = "status"): HistoryEntry =>
    ({ id: month ?? "x", key: "k", kind, content: "", month, createdAt: "", statusTo }) as HistoryEntry;

  it("starts at the first month with a recorded plan change", () => {
    const history = [
      entry("2024-05", "use"),
      entry("2024-03", null),
      entry("2024-01", undefined),
      entry("2024-02", "use", "memo"),
    ];
    expect(planHistoryStart(history, "2024-03")).toEqual({ firstMonth: "2024-03", useAsOf: true });
    expect(planHistoryStart(history, "2024-02")).toEqual({ firstMonth: "2024-03", useAsOf: false });
    expect(planHistoryStart(history, null).useAsOf).toBe(false);
    expect(planHistoryStart([entry(null, "use")], "2024-03")).toEqual({ firstMonth: null, useAsOf: false });
  });
});

describe("useClassRows", () => {
  it("lists plans in settings order with summaries, keeps comparison-only plans and skips empty buckets", () => {
    const cur = [
      line({ lot: "1", qty: 100, bucketIndex: 1 }),
      line({ lot: "2", qty: 50, bucketIndex: 3 }),
      line({ lot: "3", qty: 5e-10, bucketIndex: 2 }),
      line({ lot: "4", qty: 7, bucketIndex: 2 }),
      line({ lot: "5", qty: 999, bucketIndex: 0 }),
    ];
    const cmp = [line({ lot: "6", qty: 30, bucketIndex: 2 }), line({ lot: "1", qty: 80, bucketIndex: 1 })];
    const now = plansByLot({ "1": "use", "2": "use", "3": "scrap", "4": "gone-plan", "5": "use" });
    const then = plansByLot({ "1": "use", "6": "review" });
    const rows = useClassRows(cur, cmp, BUCKETS, DEFAULT_STATUSES, now, then);
    expect(rows.map((r) => [r.kind, r.plan, r.bucket, r.prev, r.cur])).toEqual([
      ["row", "사용", "1년 이하", 80, 100],
      ["row", "", "2년 이상", 0, 50],
      ["sub", "사용 요약", "", 80, 150],
      ["row", "검토", "1년 이상", 30, 0],
      ["sub", "검토 요약", "", 30, 0],
      ["row", "미지정", "1년 이상", 0, 7],
      ["sub", "미지정 요약", "", 0, 7],
      ["total", "총합계", "", 110, 157],
    ]);
    expect(rows.filter((r) => r.kind === "row").map((r) => [r.planId, r.bucketIndex])).toEqual([
      ["use", 1],
      ["use", 3],
      ["review", 2],
      [null, 2],
    ]);
  });

  it("ends in a zero total when there is no long-term stock", () => {
    expect(
      useClassRows(
        [line({ lot: "1", qty: 5, bucketIndex: 0 })],
        null,
        BUCKETS,
        DEFAULT_STATUSES,
        noPlans,
        noPlans,
      ),
    ).toEqual([
      { kind: "total", plan: "총합계", planId: null, bucket: "", bucketIndex: null, prev: 0, cur: 0 },
    ]);
  });
});

describe("longTermUsageTable", () => {
  const cur = [
    line({ lot: "1", qty: 10, bucketIndex: 1 }),
    line({ lot: "2", qty: 5, bucketIndex: 3 }),
    line({ lot: "3", qty: 99, bucketIndex: -1 }),
  ];
  const cmp = [line({ lot: "1", qty: 12, bucketIndex: 1 }), line({ lot: "4", qty: 99, bucketIndex: 0 })];

  it("gives both months and their difference per long-term bucket", () => {
    const table = longTermUsageTable(cur, cmp, BUCKETS, "2월", "3월");
    expect(table.header).toEqual(["구분", "1년 이하", "1년 이상", "2년 이상", "총합계"]);
    expect(table.rows.map((r) => [r.label, r.kind, ...r.values, r.total])).toEqual([
      ["2월", "row", 12, 0, 0, 12],
      ["3월", "row", 10, 0, 5, 15],
      ["차이", "sub", -2, 0, 5, 3],
    ]);
  });

  it("has only the current row without a comparison month", () => {
    expect(longTermUsageTable(cur, null, BUCKETS, "", "3월").rows.map((r) => r.label)).toEqual(["3월"]);
  });
});

describe("scrap lines", () => {
  const plans = plansByLot({
    1: "scrap",
    2: "scrap",
    3: "scrap",
    4: "scrap",
    5: "scrap",
    6: "scrap",
    7: "scrap",
    8: "use",
  });
  const items = scrapItems(
    [
      line({ itemName: "A", lot: "1", qty: 10 }),
      line({ itemName: "B", lot: "2", qty: 30 }),
      line({ itemName: "C", lot: "3", qty: 10 }),
      line({ itemName: "D", lot: "4", qty: 1000.5 }),
      line({ itemName: "E", lot: "5", qty: 2.4 }),
      line({ itemName: "A", lot: "6", qty: 1 }),
      line({ itemName: "F", lot: "7", qty: 500, bucketIndex: 0 }),
      line({ itemName: "G", lot: "8", qty: 500 }),
    ],
    plans,
  );

  it("names the largest items and sums the rest", () => {
    expect(items.map((i) => i.itemName)).toEqual(["D", "B", "A", "C", "E"]);
    expect(scrapLines(items, 2)).toEqual(["ㄴ D 1,001KG", "ㄴ B 30KG", "ㄴ 외 3개 품목 23KG"]);
    expect(scrapLines(items, 0)).toEqual(["ㄴ 외 5개 품목 1,054KG"]);
    expect(scrapLines(items, 10)).toHaveLength(5);
  });

  it("says so when nothing is planned for scrap", () => {
    expect(scrapLines(scrapItems([line({ lot: "1", qty: 1e-10 })], plans), 2)).toEqual([
      "ㄴ 폐기 계획 품목 없음",
    ]);
  });
});

describe("consumptionGroups", () => {
  it("ignores a pure warehouse move and counts only the fall of a moved and partly used Lot", () => {
    const cmp = [
      line({ lot: "move", qty: 100, warehouse: "A", g1: "당류" }),
      line({ lot: "used", qty: 100, warehouse: "A", g1: "당류" }),
      line({ lot: "young", qty: 100, bucketIndex: 0, g1: "당류" }),
      line({ lot: "gone", itemName: "소금", qty: 40 }),
    ];
    const cur = [
      line({ lot: "move", qty: 100, warehouse: "B", g1: "당류" }),
      line({ lot: "used", qty: 20, warehouse: "A", g1: "당류" }),
      line({ lot: "used", qty: 50, warehouse: "B", g1: "당류" }),
    ];
    const groups = consumptionGroups(cur, cmp, "g1");
    expect(groups.map((g) => [g.key, g.label, g.qty, g.lots, g.fallback])).toEqual([
      ["i:소금", "소금", 40, 1, true],
      ["g:당류", "당류", 30, 1, false],
    ]);
    expect(groups[1].rows).toEqual({ "포도당␟A␟used": -80, "포도당␟B␟used": 50 });
    expect(consumptionGroups(cur, cmp, "item").map((g) => [g.key, g.fallback])).toEqual([
      ["i:소금", false],
      ["i:포도당", false],
    ]);
  });

  it("keys comments by grouping, so a g1 comment does not show under g2", () => {
    const notes: Record<string, string> = { [commentKey("g1", "g:당류")]: "BMA 생산 증가" };
    const group = { key: "g:당류", label: "당류", qty: 1500, lots: 2, fallback: false, rows: {} };
    const lines = (by: "g1" | "g2") =>
      consumptionLines([group], "t", (g) => notes[commentKey(by, g.key)] ?? "");
    expect(lines("g1")).toEqual(["▷ 주요 소진 현황", "- 당류 약 2톤 (BMA 생산 증가)"]);
    expect(lines("g2")).toEqual(["▷ 주요 소진 현황", "- 당류 약 2톤"]);
    expect(consumptionLines([], "kg", () => "")).toEqual(["▷ 주요 소진 현황", "- 장기재고 소진 없음"]);
    expect(consumptionLines(null, "kg", () => "")).toEqual([]);
  });
});
