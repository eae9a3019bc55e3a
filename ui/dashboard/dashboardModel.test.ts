import { describe, expect, it } from "vitest";
import {
  DEFAULT_SETTINGS,
  lotActions,
  monthFlows,
  planStatusOf,
  type LotRecords,
  type StatusAt,
} from "../core";
import {
  comparisonLine,
  comparisonText,
  measureDisplay,
  ratioNotes,
  withUnit,
  type MeasureDisplay,
} from "./dashboardFormat";
import { flowStrip, headlineFigures, planProgress, todoCards, topItems } from "./dashboardModel";
import { SORTED, month } from "./testRows";
import { lotRecord } from "../core/fixtures";

const QTY: MeasureDisplay = { measure: "qty", unit: "kg", decimals: 2, unitText: "kg" };
const COUNT: MeasureDisplay = { measure: "count", unit: "kg", decimals: 0, unitText: "건" };

function planned(entries: Record<string, string>): LotRecords {
  const out: LotRecords = {};
  for (const [lot, status] of Object.entries(entries)) {
    const record = lotRecord("설탕", lot, { status, updatedAt: "2025-03-01T00:00:00.000Z" });
    out[record.key] = record;
  }
  return out;
}

// Base 2025-03-31, default buckets: 240101001 is "1년 이상" (2), 240501002 "1년 이하" (1), 250101003 normal.
const prev = month(
  [
    { lot: "240101001", qty: 100 },
    { lot: "240501002", qty: 50 },
    { lot: "240201004", qty: 40, itemName: "소금" },
  ],
  "2025-02-28",
);
const cur = month(
  [
    { lot: "240101001", qty: 120, warehouse: "A" },
    { lot: "240101001", qty: 30, warehouse: "B" },
    { lot: "240501002", qty: 20 },
    { lot: "250101003", qty: 10, itemName: "전분" },
  ],
  "2025-03-31",
);

describe("comparison line and ratio notes", () => {
  it.each([
    [100, null, "비교 대상 없음"],
    [100, 100 + 1e-12, "전월 대비 변동 없음"],
    [110, 100, "▲10 (+10.0%) 전월 대비"],
    [90.5, 100, "▼9.5 (−9.5%) 전월 대비"],
    [5, 0, "▲5 전월 대비"],
  ] as const)("now %s, then %s reads %s", (now, then, text) => {
    expect(comparisonText(comparisonLine(now, then, 2))).toBe(text);
  });

  it.each([
    [23.46, 20, null, "목표 20% ", "초과 +3.5%p", false, null],
    [23.46, 25, 20, "목표 25% ", "달성 (1.5%p 여유)", true, "전월 20.0% (+3.5%p) · "],
    [18, 18, 20, "목표 18% ", "달성 (0.0%p 여유)", true, "전월 20.0% (−2.0%p) · "],
  ] as const)("ratio %s against target %s", (now, target, then, lead, verdict, met, previous) => {
    expect(ratioNotes(now, then, target)).toEqual({ previous, target: { lead, verdict, met } });
  });

  it("has no target part without a target", () => {
    expect(ratioNotes(30, null, null)).toEqual({ previous: null, target: null });
  });

  it.each([
    ["qty", true, "qty", 2, "1,234.57 kg"],
    ["count", true, "count", 0, "1,235건"],
    ["amount", true, "amount", 2, "1,234.57"],
    ["amount", false, "qty", 2, "1,234.57 kg"],
  ] as const)("measure %s (amounts %s) shows as %s", (chosen, hasAmount, measure, decimals, text) => {
    const d = measureDisplay(chosen, { hasAmount }, 2, "kg");
    expect([d.measure, d.decimals]).toEqual([measure, decimals]);
    expect(withUnit(1234.567, d)).toBe(text);
  });
});

describe("headline figures", () => {
  it("sums every bucket for the total and buckets above 0 for long-term, ratio by quantity", () => {
    expect(headlineFigures(cur, prev, "qty")).toEqual({
      totalNow: 180,
      totalThen: 190,
      longNow: 170,
      longThen: 190,
      ratioNow: (170 / 180) * 100,
      ratioThen: 100,
    });
    // The Lot in two warehouses counts once.
    expect(headlineFigures(cur, null, "count")).toMatchObject({ totalNow: 3, longNow: 2, totalThen: null });
    expect(headlineFigures(cur, null, "count").ratioThen).toBeNull();
  });
});

describe("figures in each measure", () => {
  // One Lot in two warehouses, a line without an amount, and a normal-stock item.
  const rows = month(
    [
      { lot: "240101001", qty: 120, amount: 1000, warehouse: "A" },
      { lot: "240101001", qty: 30, amount: 500, warehouse: "B" },
      { lot: "240501002", qty: 20 },
      { lot: "250101003", qty: 10, amount: 7, itemName: "전분" },
    ],
    "2025-03-31",
  );

  it.each([
    ["qty", 180, 170],
    ["amount", 1507, 1500],
    ["count", 3, 2],
  ] as const)("%s: total %s, long-term %s, all of it one item's", (measure, total, long) => {
    expect(headlineFigures(rows, null, measure)).toMatchObject({ totalNow: total, longNow: long });
    expect(topItems(rows, null, measure).map((i) => [i.name, i.value])).toEqual([["설탕", long]]);
  });
});

describe("flow strip", () => {
  const flow = monthFlows(cur, prev);

  it("lists the terms with their tabs, tones and disabled states", () => {
    const strip = flowStrip(flow, "2025-02", "2025-03", QTY);
    expect(strip.terms.map((t) => [t.sign, t.label, t.value, t.tab, t.disabled, t.tone])).toEqual([
      ["", "2월 장기재고", 190, "summary", false, null],
      ["+", "신규 장기 진입", 0, "newIn", true, null],
      ["+", "기존 Lot 증가", 50, "increase", false, "up"],
      ["−", "수량 감소", 30, "decrease", false, "down"],
      ["−", "소진", 40, "gone", false, "down"],
      ["=", "3월 장기재고", 170, "summary", false, null],
    ]);
    expect(strip.change).toEqual({ dir: "down", amount: "20", relative: " (−10.5%)" });
    expect(strip.increaseLeftOut).toBe(false);
  });

  it("leaves the increase term out for Lot counts, which increases never change", () => {
    const strip = flowStrip(flow, "2025-02", "2025-03", COUNT);
    expect(strip.terms.map((t) => t.kind)).toEqual(["prev", "newIn", "decrease", "gone", "cur"]);
    expect(strip.increaseLeftOut).toBe(true);
    expect(strip.change).toEqual({ dir: "down", amount: "1", relative: " (−33.3%)" });
  });

  it("counts Lots that only changed warehouse", () => {
    const before = month([{ lot: "240101001", qty: 100, warehouse: "A" }], "2025-02-28");
    const after = month([{ lot: "240101001", qty: 100, warehouse: "B" }], "2025-03-31");
    const strip = flowStrip(monthFlows(after, before), "2025-02", "2025-03", QTY);
    expect(strip.transfers).toBe(1);
    expect(strip.change).toBeNull();
  });
});

describe("to-do cards", () => {
  const settings = DEFAULT_SETTINGS;
  // The plans now and at the comparison month are the same records in these cases.
  const actionsOf = (rows = cur, cmp: typeof prev | null = null, at: StatusAt | null = null) =>
    lotActions(rows, cmp, at ?? planStatusOf({}), at, settings.buckets, settings.ageMethod, "2025-03-31");

  it("disables the execution cards without a comparison month", () => {
    const cards = todoCards(actionsOf(), settings.statuses, SORTED, null, "qty");
    expect(cards.map((c) => [c.tag, c.title, c.lots, c.value])).toEqual([
      ["계획 필요", "처리 계획 미지정", 2, 170],
      ["이행 확인", "폐기 계획 · 재고 남음", 0, 0],
      ["이행 확인", "사용 계획 · 감소 없음", 0, 0],
      ["사전 조치", "다음 달 구간 진입", 0, 0],
    ]);
    expect(cards[0].description).toBe("장기재고인데 사용·검토·폐기 계획이 아직 없음");
    expect(cards[1].description).toBe("비교월이 있어야 확인 가능");
    expect(cards[2].description).toBe("비교월이 있어야 확인 가능");
    expect(cards[3].description).toBe("기준일 + 1개월 기준");
  });

  it("opens exactly the rows of plans not carried out, named by the comparison month", () => {
    const lots = planned({ "240101001": "scrap", "240501002": "use" });
    const now = month(
      [
        { lot: "240101001", qty: 120, warehouse: "A" },
        { lot: "240101001", qty: 30, warehouse: "B" },
        { lot: "240501002", qty: 50 },
      ],
      "2025-03-31",
      lots,
    );
    const then = month([{ lot: "240101001" }, { lot: "240501002", qty: 50 }], "2025-02-28", lots);
    const at: StatusAt = (key) => lots[key]?.status ?? null;
    const cards = todoCards(actionsOf(now, then, at), settings.statuses, SORTED, "2025-02", "count");
    expect(cards[1].uids).toEqual(["o0", "o1"]);
    expect([cards[1].lots, cards[1].value]).toEqual([1, 1]);
    expect(cards[1].description).toBe("2025년 2월부터 폐기 계획이었는데 아직 재고가 남아 있음");
    expect(cards[2].uids).toEqual(["o2"]);
    expect(cards[2].description).toBe("2025년 2월부터 사용 계획이었는데 수량이 줄지 않음");
  });

  it("names deleted statuses and describes next month's bucket entries in order of first occurrence", () => {
    const statuses = settings.statuses.filter((s) => s.id !== "scrap");
    const rows = month(
      [
        { lot: "240315001", warehouse: "A" },
        { lot: "240315001", warehouse: "B" },
        { lot: "230320002" },
        { lot: "240320003" },
        { lot: "250101004" },
      ],
      "2025-03-31",
    );
    const cards = todoCards(actionsOf(rows), statuses, SORTED, null, "qty");
    expect(cards[1].title).toBe("(삭제된 항목) 계획 · 재고 남음");
    expect(cards[3].description).toBe("1년 이상 진입 2건 · 2년 이상 진입 1건");
    expect(cards[3].uids).toEqual(["o0", "o1", "o2", "o3"]);
    expect(todoCards(actionsOf(rows), [], SORTED, null, "qty")[0].description).toBe(
      "장기재고인데 처리 계획이 아직 없음",
    );
  });
});

describe("top items and plan progress", () => {
  it("takes the five largest long-term items, equal values in name order, with their change", () => {
    const names = ["가", "나", "다", "라", "마", "바"];
    const rows = month(
      names.map((itemName, i) => ({ itemName, lot: "240101001", qty: i === 5 ? 60 : 50 - i * 10 + 10 })),
      "2025-03-31",
    );
    const then = month([{ itemName: "바", lot: "240101001", qty: 70 }], "2025-02-28");
    const items = topItems(rows, then, "qty");
    expect(items.map((i) => [i.name, i.value])).toEqual([
      ["가", 60],
      ["바", 60],
      ["나", 50],
      ["다", 40],
      ["라", 30],
    ]);
    expect(items[0]).toMatchObject({ width: 100, change: { dir: "up", amount: 60 } });
    expect(items[1].change).toEqual({ dir: "down", amount: 10 });
    expect(items[4].width).toBe(50);
    expect(topItems(rows, null, "qty")[0].change).toBeNull();
    expect(topItems(month([{ lot: "250101001" }], "2025-03-31"), null, "qty")).toEqual([]);
  });

  it("shares each plan of the current long-term stock in whole per cent", () => {
    const lots = planned({ "240101001": "scrap" });
    const rows = month(
      [
        { lot: "240101001", qty: 200 },
        { lot: "240201002", qty: 100 },
        { lot: "250101003", qty: 999 },
      ],
      "2025-03-31",
      lots,
    );
    const progress = planProgress(rows, planStatusOf(lots), DEFAULT_SETTINGS.statuses, "qty");
    expect(progress.entries.map((e) => [e.id, e.cur, e.prev])).toEqual([
      ["use", 0, null],
      ["review", 0, null],
      ["scrap", 200, null],
      ["__none__", 100, null],
    ]);
    expect(progress.undecidedShare).toBe(33);
    expect(planProgress([], planStatusOf(lots), DEFAULT_SETTINGS.statuses, "qty").undecidedShare).toBeNull();
  });
});
