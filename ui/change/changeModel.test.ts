import { describe, expect, it } from "vitest";
import {
  DEFAULT_SETTINGS,
  pairByLot,
  makeLotKey,
  makeRowKey,
  sortBuckets,
  type EvaluatedRow,
  type Measure,
} from "../core";
import { plansByLot } from "../core/fixtures";
import { formatCell } from "../spreadsheet";
import {
  EMPTY_CHANGE_FILTERS,
  SHEET_KINDS,
  analyseChange,
  filterChangePairs,
  filterChangeRows,
  kindSum,
  rankBySize,
  type ChangeAnalysis,
  type ChangeFilters,
} from "./changeAnalysis";
import {
  basePreset,
  buildCards,
  buildKindTable,
  buildMatrixTable,
  buildSummaryTable,
  buildTransferTable,
  changeWorkbookTables,
  flowPreset,
  flowValue,
  summaryLines,
  type ChangeContext,
} from "./changeTables";

interface Line {
  item?: string;
  code?: string;
  lot: string;
  wh?: string;
  qty?: number;
  /** Bucket index: 0 normal, above 0 long-term, −1 undated. */
  b: number;
  amount?: number;
  g1?: string;
}

function row(l: Line, i: number): EvaluatedRow {
  const itemName = l.item ?? "설탕";
  const warehouse = l.wh ?? "A";
  const r: EvaluatedRow = {
    itemName,
    lot: l.lot,
    warehouse,
    qty: l.qty ?? 100,
    uid: `u${i}`,
    lotKey: makeLotKey(itemName, l.lot),
    rowKey: makeRowKey({ itemName, warehouse, lot: l.lot }),
    receivedDate: l.b < 0 ? null : "2024-01-01",
    months: l.b < 0 ? null : 12,
    bucketIndex: l.b,
  };
  if (l.code !== undefined) r.itemCode = l.code;
  if (l.amount !== undefined) r.amount = l.amount;
  if (l.g1 !== undefined) r.g1 = l.g1;
  return r;
}
const rows = (lines: Line[]) => lines.map(row);

const SORTED = sortBuckets(DEFAULT_SETTINGS.buckets);

function ctxFor(measure: Measure = "qty", showCodes = false): ChangeContext {
  return {
    measure,
    unit: "kg",
    decimals: 2,
    showCodes,
    sortedBuckets: SORTED,
    statuses: DEFAULT_SETTINGS.statuses,
    lots: {},
    curMonth: "2025-03",
    cmpMonth: "2025-02",
  };
}

/** Each sheet's Lots as "lot v", items flattened. */
function sheetLots(a: ChangeAnalysis) {
  const out: Record<string, string[]> = {};
  for (const kind of SHEET_KINDS)
    out[kind] = a.kinds[kind].flatMap((item) =>
      item.lots.map((l) => `${l.pair.cur?.lot ?? l.pair.prev?.lot} ${l.v}`),
    );
  return out;
}

describe("analyseChange on small months", () => {
  const cases: {
    name: string;
    prev: Line[];
    cur: Line[];
    sheets: Record<string, string[]>;
    transfers?: string[];
  }[] = [
    {
      name: "a Lot that aged from normal into long-term counts its full quantity as new",
      prev: [{ lot: "L1", qty: 100, b: 0 }],
      cur: [{ lot: "L1", qty: 80, b: 1 }],
      sheets: { newIn: ["L1 80"], increase: [], decrease: [], gone: [] },
    },
    {
      name: "a pure warehouse move is no change, only a transfer",
      prev: [{ lot: "L1", wh: "A", qty: 100, b: 2 }],
      cur: [{ lot: "L1", wh: "B", qty: 100, b: 2 }],
      sheets: { newIn: [], increase: [], decrease: [], gone: [] },
      transfers: ["L1 100"],
    },
    {
      name: "a Lot that fell back to normal after a corrected receipt date is gone with its previous quantity",
      prev: [{ lot: "L1", qty: 70, b: 2 }],
      cur: [{ lot: "L1", qty: 70, b: 0 }],
      sheets: { newIn: [], increase: [], decrease: [], gone: ["L1 -70"] },
    },
    {
      name: "a rise and a fall of existing long-term Lots count their net change, warehouses summed",
      prev: [
        { lot: "L1", wh: "A", qty: 50, b: 1 },
        { lot: "L1", wh: "B", qty: 50, b: 1 },
        { lot: "L2", qty: 40, b: 3 },
      ],
      cur: [
        { lot: "L1", wh: "A", qty: 90, b: 1 },
        { lot: "L1", wh: "B", qty: 20, b: 1 },
        { lot: "L2", qty: 10, b: 3 },
      ],
      sheets: { newIn: [], increase: ["L1 10"], decrease: ["L2 -30"], gone: [] },
      transfers: ["L1 30"],
    },
    {
      name: "changes within the flow tolerance and stock outside long-term buckets are ignored",
      prev: [
        { lot: "L1", qty: 100, b: 1 },
        { lot: "L2", qty: 5, b: 0 },
        { lot: "L3", qty: 5, b: -1 },
      ],
      cur: [
        { lot: "L1", qty: 99.9999995, b: 1 },
        { lot: "L2", qty: 9, b: 0 },
      ],
      sheets: { newIn: [], increase: [], decrease: [], gone: [] },
    },
  ];
  it.each(cases)("$name", ({ prev, cur, sheets, transfers }) => {
    const a = analyseChange(rows(cur), rows(prev), false);
    expect(sheetLots(a)).toEqual(sheets);
    expect(a.transfers.map((p) => `${p.cur?.lot} ${p.transferQty}`)).toEqual(transfers ?? []);
  });

  it("shows a pure warehouse move with its quantity as transfer and no quantity change", () => {
    const a = analyseChange(
      rows([{ lot: "L1", wh: "B", qty: 100, b: 2 }]),
      rows([{ lot: "L1", wh: "A", qty: 100, b: 2 }]),
      false,
    );
    const table = buildTransferTable(a.transfers, ctxFor());
    expect(table.rows[0].cells).toMatchObject({
      prevWh: "A 100",
      curWh: "B 100",
      moved: 100,
      bucket: "1년 이상",
    });
    expect(formatCell(table.rows[0].cells.qtyDelta, "delta", 2)).toBe("-");
  });

  it("keeps an item without code apart from the same name with a code while codes are shown", () => {
    const prev = rows([
      { lot: "L1", code: "C1", qty: 10, b: 1 },
      { lot: "L2", qty: 20, b: 1 },
    ]);
    const cur = rows([
      { lot: "L1", code: "C1", qty: 15, b: 1 },
      { lot: "L2", qty: 20, b: 1 },
    ]);
    expect(analyseChange(cur, prev, true).items.map((i) => i.key)).toEqual(["C1␟설탕", "␟설탕"]);
    expect(analyseChange(cur, prev, false).items.map((i) => i.key)).toEqual(["설탕"]);
    const table = buildSummaryTable(analyseChange(cur, prev, true), "item", ctxFor("qty", true));
    expect(table.columns.slice(0, 2).map((c) => c.label)).toEqual(["품번", "품명"]);
    expect(table.rows.map((r) => [r.cells.code, r.cells.name, r.cells.increase])).toEqual([
      ["", "설탕", 0],
      ["C1", "설탕", 5],
    ]);
  });

  it("ranks by size with stable ties, so −5 comes before +4", () => {
    expect(
      rankBySize([
        { v: 4, id: "a" },
        { v: -5, id: "b" },
        { v: 4, id: "c" },
      ]).map((x) => x.id),
    ).toEqual(["b", "a", "c"]);
    const prev = rows([
      { item: "갑", lot: "L1", qty: 4, b: 0 },
      { item: "을", lot: "L2", qty: 5, b: 0 },
      { item: "을", lot: "L3", qty: 1, b: 0 },
    ]);
    const cur = rows([
      { item: "갑", lot: "L1", qty: 4, b: 1 },
      { item: "을", lot: "L3", qty: 1, b: 1 },
      { item: "을", lot: "L2", qty: 5, b: 1 },
    ]);
    const a = analyseChange(cur, prev, false);
    expect(a.kinds.newIn.map((i) => [i.itemName, i.lots.map((l) => l.v)])).toEqual([
      ["을", [5, 1]],
      ["갑", [4]],
    ]);
  });

  it("with the measure count has no increase or decrease and no unit in the heads", () => {
    const a = analyseChange(
      rows([
        { lot: "L1", qty: 150, b: 1 },
        { lot: "L2", qty: 50, b: 1 },
      ]),
      rows([
        { lot: "L1", qty: 100, b: 1 },
        { lot: "L2", qty: 80, b: 1 },
      ]),
      false,
    );
    const cards = buildCards(a, ctxFor("count"));
    expect(cards.map((c) => c.value)).toEqual(["2", "0", "0", "0", "0", "2"]);
    const summary = buildSummaryTable(a, "item", ctxFor("count"));
    expect(summary.columns.map((c) => c.label)).toEqual([
      "품명",
      "전월 장기",
      "+ 신규 진입",
      "+ 기존 증가",
      "− 수량 감소",
      "− 소진",
      "당월 장기",
      "증감",
    ]);
    expect(buildSummaryTable(a, "item", ctxFor("qty")).columns[1].label).toBe("전월 장기(kg)");
  });
});

describe("the page's texts and tables", () => {
  const prev = rows([
    { item: "설탕", lot: "S1", qty: 100, b: 1, g1: "당류" },
    { item: "설탕", lot: "S2", qty: 30, b: 2, g1: "당류" },
    { item: "소금", lot: "K1", qty: 50, b: -1, g1: "" },
  ]);
  const cur = rows([
    { item: "설탕", lot: "S1", qty: 120, b: 1, g1: "당류" },
    { item: "소금", lot: "K1", qty: 50, b: 2, g1: "" },
    { item: "소금", lot: "K2", qty: 10, b: 0, g1: "" },
  ]);
  const a = analyseChange(cur, prev, false);
  const ctx = ctxFor();

  it("writes the equation on the cards with U+2212 and the relative change", () => {
    const cards = buildCards(a, ctx);
    expect(cards.map((c) => [c.label, c.value, c.sub, c.op ?? ""])).toEqual([
      ["2월 장기재고", "130", "전체 2개 품목", "+"],
      ["신규 장기 진입", "+50", "1개 품목", "+"],
      ["기존 Lot 증가", "+20", "1개 품목", "−"],
      ["수량 감소", "0", "없음", "−"],
      ["소진", "−30", "1개 품목", "="],
      ["3월 장기재고", "170", "▲40 (+30.8%)", ""],
    ]);
    expect(cards.map((c) => c.tone)).toEqual(["neutral", "up", "up", "muted", "down", "neutral"]);
  });

  it("lists the Lots of a sheet with warehouse text, bucket move, plan and total", () => {
    const withPlan = {
      ...ctx,
      lots: {
        [makeLotKey("설탕", "S2")]: { key: "", itemName: "", lot: "", status: "scrap", updatedAt: "" },
      },
    };
    const table = buildKindTable("gone", a.kinds.gone, withPlan);
    expect(table.rows).toEqual([
      {
        id: makeLotKey("설탕", "S2"),
        className: "gone",
        cells: {
          name: "설탕",
          lot: "S2",
          wh: "(전월) A 30",
          received: "2024-01-01",
          pb: "1년 이상",
          cb: "없음",
          pq: 30,
          cq: 0,
          v: -30,
          plan: "폐기",
        },
      },
    ]);
    expect(table.total?.cells).toEqual({ name: "합계 (1개 품목 · Lot 1개)", v: -30 });
    expect(buildKindTable("newIn", a.kinds.newIn, ctx).rows[0].cells).toMatchObject({
      wh: "A 50",
      received: "2024-01-01",
      pb: "입고일 확인필요",
      cb: "1년 이상",
      plan: "미지정",
    });
  });

  it("opens the lines behind a current figure with their quantities as a base contribution", () => {
    const line = summaryLines(a, "item").find((l) => l.key === "설탕")!;
    expect(basePreset(line, "설탕", "cur")).toEqual({
      rowKeys: [makeRowKey({ itemName: "설탕", warehouse: "A", lot: "S1" })],
      label: "설탕 · 당월 장기재고",
      contrib: {
        label: "당월 장기재고",
        note: "이번 달 장기 구간 Lot · 반영량 = 당월 수량",
        base: true,
        values: { [makeRowKey({ itemName: "설탕", warehouse: "A", lot: "S1" })]: 120 },
      },
    });
    const empty = analyseChange(rows([]), rows([{ lot: "X", b: 1 }]), false);
    expect(basePreset(summaryLines(empty, "item")[0], "설탕", "cur")).toBeNull();
  });

  it("builds the group summary with the unassigned group and a count in the total", () => {
    const table = buildSummaryTable(a, "group", ctx);
    expect(table.title).toBe("품목군별 장기재고 증감");
    expect(
      table.rows.map((r) => [r.cells.name, r.cells.prev, r.cells.gone, r.cells.cur, r.cells.delta]),
    ).toEqual([
      ["당류", 130, -30, 120, -10],
      ["(품목군 미지정)", 0, -0, 50, 50],
    ]);
    expect(table.total?.cells.name).toBe("합계 (2개 품목군)");
  });

  it("adds the undated row to the matrix only when needed and leaves the new row's gone cell empty", () => {
    const matrix = buildMatrixTable(a.pairs, ctx);
    expect(matrix.rows.map((r) => r.cells.from)).toEqual([
      "정상",
      "1년 이하",
      "1년 이상",
      "2년 이상",
      "입고일 확인필요",
      "(신규)",
    ]);
    expect(matrix.rows.at(-2)?.cells).toMatchObject({ b2: 50 });
    expect(matrix.rows.at(-1)?.cells).toMatchObject({ b0: 10, gone: null });
    expect(matrix.rows[2].cells.gone).toBe(30);
    const dated = analyseChange(rows([{ lot: "L", b: 1 }]), rows([{ lot: "L", b: 1 }]), false);
    expect(buildMatrixTable(dated.pairs, ctxFor("count")).rows.map((r) => r.id)).toEqual([
      "b0",
      "b1",
      "b2",
      "b3",
      "new",
    ]);
  });

  it("drills from the bucket flow only on new, moved-in and gone figures, gone by the previous bucket", () => {
    const f = { q: " 설 ", groups: ["당류"], statuses: [] };
    const row = { id: "b2", cells: {}, drill: { bucket: "2" } };
    expect(flowPreset(row, "gone", f)).toEqual({
      bucket: "2",
      change: "gone",
      bucketBasis: "prev",
      groups: ["당류"],
      q: " 설 ",
    });
    expect(flowPreset(row, "movedIn", EMPTY_CHANGE_FILTERS)).toEqual({ bucket: "2", change: "moved" });
    expect(flowPreset(row, "movedOut", f)).toBeNull();
  });

  it("puts eight tables into the workbook in page order", () => {
    expect(changeWorkbookTables(a, "item", ctx).map((t) => t.title)).toEqual([
      "품목별 장기재고 증감",
      "신규 장기 진입",
      "기존 Lot 증가",
      "수량 감소",
      "소진",
      "창고 이동",
      "구간별 흐름",
      "구간 이동 매트릭스",
    ]);
  });
});

describe("filterChangeRows", () => {
  const all = rows([
    { item: "설탕", code: "SG-1", lot: "240101A", g1: "당류", b: 1 },
    { item: "소금", lot: "240202B", b: 1 },
  ]);
  const plans = plansByLot({ "240101A": "use" });
  it.each([
    [{ q: "sg-", groups: [], statuses: [] }, ["설탕"]],
    [{ q: " 202b ", groups: [], statuses: [] }, ["소금"]],
    [{ q: "", groups: [""], statuses: [] }, ["소금"]],
    [{ q: "", groups: [], statuses: ["__none__"] }, ["소금"]],
    [{ q: "", groups: ["당류"], statuses: ["use"] }, ["설탕"]],
  ])("%j keeps %j", (f, names) => {
    expect(filterChangeRows(all, f, plans).map((r) => r.itemName)).toEqual(names);
  });
});

/** A small seeded generator, so that a failing month pair can be replayed. */
function mulberry32(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Two months over shared Lots: Lots appear, vanish, age, move warehouses and change quantity and amount. */
function randomMonths(seed: number): [EvaluatedRow[], EvaluatedRow[]] {
  const rnd = mulberry32(seed);
  const pick = <T>(xs: readonly T[]) => xs[Math.floor(rnd() * xs.length)];
  const prev: Line[] = [];
  const cur: Line[] = [];
  for (let i = 0; i < 40; i++) {
    const item = pick(["설탕", "소금", "밀가루", ""]);
    const code = pick([undefined, "C1", "C2"]);
    const g1 = pick([undefined, "당류", "분말"]);
    const lot = `L${i}`;
    const pb = pick([-1, 0, 1, 2, 3]);
    const cb = rnd() < 0.6 ? pb : pick([-1, 0, 1, 2, 3]);
    const side = (b: number): Line[] =>
      pick([["A"], ["B"], ["A", "C"]]).map((wh) => ({
        item,
        code,
        g1,
        lot,
        wh,
        b,
        qty: Math.round(rnd() * 1000) / 10,
        amount: Math.round(rnd() * 100000),
      }));
    if (rnd() < 0.8) prev.push(...side(pb));
    if (rnd() < 0.8) cur.push(...side(cb));
  }
  return [rows(cur), rows(prev)];
}

describe("the equation holds for every month pair", () => {
  const seeds = Array.from({ length: 30 }, (_, i) => i + 1);
  it.each(["qty", "count", "amount"] as const)("with the measure %s", (measure) => {
    for (const seed of seeds) {
      const [cur, prev] = randomMonths(seed);
      for (const showCodes of [false, true]) {
        const a = analyseChange(cur, prev, showCodes);
        const v = (k: Parameters<typeof flowValue>[1]) => flowValue(a.total, k, measure, "kg");
        const where = `seed ${seed}, codes ${showCodes}`;
        expect(v("prev") + v("newIn") + v("increase") - v("decrease") - v("gone"), where).toBeCloseTo(
          v("cur"),
          6,
        );
        for (const view of ["item", "group"] as const) {
          const total = buildSummaryTable(a, view, ctxFor(measure, showCodes)).total!.cells;
          const signed = { prev: 1, newIn: 1, increase: 1, decrease: -1, gone: -1, cur: 1 } as const;
          for (const k of Object.keys(signed) as (keyof typeof signed)[])
            expect(total[k] as number, `${where}, ${view} ${k}`).toBeCloseTo(signed[k] * v(k), 6);
        }
        if (measure === "qty")
          for (const kind of SHEET_KINDS) {
            const sign = kind === "decrease" || kind === "gone" ? -1 : 1;
            expect(kindSum(a.kinds[kind]), `${where}, ${kind}`).toBeCloseTo(sign * v(kind), 6);
          }
      }
    }
  });
});

describe("filterChangePairs", () => {
  const shape = (pairs: ReturnType<typeof pairByLot>) =>
    pairs.map((p) => [p.rowKey, p.cur?.qty ?? null, p.prev?.qty ?? null, p.change, p.transferQty]);
  const filters: ChangeFilters[] = [
    { q: "c1", groups: [], statuses: [] },
    { q: "l1", groups: ["당류"], statuses: [] },
    { q: "", groups: [""], statuses: [] },
    { q: "", groups: [], statuses: ["__none__"] },
  ];
  const plans = plansByLot({ L1: "use", L7: "scrap" });
  it("gives the pairs of the filtered lines, also when the filter splits a Lot", () => {
    for (const seed of [3, 11, 19]) {
      const [cur, prev] = randomMonths(seed);
      // A Lot whose code changed between the months is split by a search for one of the codes.
      cur.push(row({ lot: "split", code: "C1", b: 1 }, 900));
      prev.push(row({ lot: "split", code: "C9", b: 1 }, 901));
      const all = pairByLot(cur, prev);
      for (const f of filters)
        expect(shape(filterChangePairs(all, cur, prev, f, plans)), JSON.stringify(f)).toEqual(
          shape(pairByLot(filterChangeRows(cur, f, plans), filterChangeRows(prev, f, plans))),
        );
    }
  });
});
