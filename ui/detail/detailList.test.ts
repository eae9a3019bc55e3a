import { describe, expect, it } from "vitest";
import type { EvaluatedRow } from "../core";
import { DEFAULT_SETTINGS } from "../core";
import type { ExportColumn } from "../tables";
import { formatCell, shownValue } from "../spreadsheet";
import { CONTRIB_KEY, listDetail, savedOrder, sortGuide, sortOrder, type DetailInputs } from "./detailList";
import { EMPTY_FILTERS, type DetailFilters } from "./detailPreset";
import { SORTED, month, type Line } from "../dashboard/testRows";
import { lotRecord } from "../core/fixtures";

const CUR = "2025-03-31";
const PREV = "2025-02-28";

function inputs(cur: Line[], prev: Line[] | null, over: Partial<DetailInputs> = {}): DetailInputs {
  return {
    view: "row",
    settings: DEFAULT_SETTINGS,
    sortedBuckets: SORTED,
    curMonth: "2025-03",
    curRows: month(cur, CUR),
    cmpRows: prev === null ? null : month(prev, PREV),
    lots: {},
    checks: [],
    editState: () => null,
    lastMemo: () => "",
    unit: "kg",
    decimals: 2,
    hasGroups: false,
    snapHasItemCode: false,
    snapHasUnit: false,
    snapHasAmount: false,
    ...over,
  };
}

function list(inp: DetailInputs, f: Partial<DetailFilters> = {}) {
  return listDetail(inp, { ...EMPTY_FILTERS, ...f });
}

const cells = (
  inp: DetailInputs,
  f: Partial<DetailFilters> = {},
  keys = ["warehouse", "lot", "qty", "change"],
) => list(inp, f).table.rows.map((r) => keys.map((k) => r.cells[k]));

describe("listDetail records", () => {
  it("lists a Lot gone since last month grey with no current stock, unless previous-only Lots are hidden", () => {
    const inp = inputs([{ lot: "250101001" }], [{ lot: "250101001" }, { lot: "240101002", qty: 40 }]);
    const shown = list(inp);
    const gone = shown.table.rows.find((r) => r.cells.lot === "240101002")!;
    expect(gone.className).toBe("gone");
    expect(gone.cells.qty).toBe(0);
    expect(gone.cells.change).toBe("소진");
    expect(shown.table.total?.cells.itemName).toBe("합계 (1건 · 전월에만 1건)");

    expect(cells(inp, { showPrevOnly: false }).map((c) => c[1])).toEqual(["250101001"]);
    const goneKey = gone.id;
    expect(cells(inp, { showPrevOnly: false, rowKeys: [goneKey] }).map((c) => c[1])).toEqual(["240101002"]);
  });

  it("shows a warehouse transfer as two unchanged lines tagged with the transfer, both kept", () => {
    const inp = inputs([{ lot: "240101001", warehouse: "B" }], [{ lot: "240101001", warehouse: "A" }]);
    expect(cells(inp, { showPrevOnly: false })).toEqual([
      ["A", "240101001", 0, "변동없음 · 창고이동"],
      ["B", "240101001", 100, "변동없음 · 창고이동"],
    ]);
  });

  it("filters buckets by last month's bucket with the previous basis, Lots gone since included", () => {
    // 240215001 moves from 1년 이하 (1) to 1년 이상 (2); 240101002 is gone; 240301003 stays in bucket 1.
    const inp = inputs(
      [{ lot: "240215001" }, { lot: "240301003", qty: 7 }],
      [
        { lot: "240215001", qty: 90 },
        { lot: "240101002", qty: 40 },
        { lot: "240301003", qty: 5 },
      ],
    );
    const prevBasis = list(inp, { buckets: ["1"], basis: "prev", showPrevOnly: false });
    expect(prevBasis.table.rows.map((r) => r.cells.lot)).toEqual(["240215001", "240301003"]);
    expect(prevBasis.table.total?.cells.prevQty).toBe(95);
    const gone = list(inp, { buckets: ["2"], basis: "prev", showPrevOnly: false });
    expect(gone.table.rows.map((r) => r.cells.lot)).toEqual(["240101002"]);
    expect(list(inp, { buckets: ["2"] }).table.rows.map((r) => r.cells.lot)).toEqual(["240215001"]);
    expect(list(inp, { buckets: ["1"], basis: "both" }).table.rows.map((r) => r.cells.lot)).toEqual([
      "240215001",
      "240301003",
    ]);
  });

  it("hides undated and previous-only lines at a minimum age of 0", () => {
    const inp = inputs([{ lot: "IMP-A23" }, { lot: "250101001" }], [{ lot: "240101002" }]);
    expect(cells(inp, { minAge: "0" }).map((c) => c[1])).toEqual(["250101001"]);
  });

  it("shows only the chosen warehouses of a Lot in Lot view, keeping the whole Lot's change", () => {
    const inp = inputs(
      [
        { lot: "240101001", warehouse: "A", qty: 60 },
        { lot: "240101001", warehouse: "B", qty: 40 },
      ],
      [{ lot: "240101001", warehouse: "A", qty: 100 }],
      { view: "lot" },
    );
    const rows = list(inp, { warehouses: ["A"] }).table.rows;
    expect(rows.map((r) => [r.cells.warehouse, r.cells.qty, r.cells.qtyDelta, r.cells.change])).toEqual([
      ["A 60", 60, -40, "변동없음 · 창고이동"],
    ]);
    expect(list(inp, { warehouses: ["C"] }).table.rows).toEqual([]);
    expect(list(inp).table.rows[0].cells.warehouse).toBe("A 60 / B 40");
  });

  it("finds a Lot by a word of its latest memo", () => {
    const inp = inputs([{ lot: "250101001" }, { lot: "250101002" }], null, {
      lastMemo: (key) => (key.endsWith("250101002") ? "품질팀 재검사" : ""),
    });
    expect(cells(inp, { q: "재검사" }).map((c) => c[1])).toEqual(["250101002"]);
  });

  it("restricts to the given uids of the current month", () => {
    const inp = inputs([{ lot: "250101001" }, { lot: "250101002" }], [{ lot: "240101009" }]);
    expect(cells(inp, { uids: ["o1"] }).map((c) => c[1])).toEqual(["250101002"]);
  });

  it("sorts by the contribution first and totals it to the clicked figure", () => {
    const inp = inputs(
      [{ lot: "250101001", qty: 10 }, { lot: "250101002", qty: 50 }, { lot: "250101003" }],
      null,
    );
    const key = (lot: string) => `설탕␟A␟${lot}`;
    const listing = list(inp, {
      rowKeys: [key("250101001"), key("250101002")],
      contrib: {
        label: "합계 증감 반영량",
        note: "",
        base: false,
        values: { [key("250101001")]: 10, [key("250101002")]: -50 },
      },
    });
    expect(listing.table.rows.map((r) => r.cells[CONTRIB_KEY])).toEqual([-50, 10]);
    expect(listing.table.total?.cells[CONTRIB_KEY]).toBe(-40);
    const lotAt = listing.table.columns.findIndex((c) => c.key === "lot");
    expect(listing.table.columns[lotAt + 1]).toMatchObject({ key: CONTRIB_KEY, kind: "delta", width: 14 });
  });

  it("shows the kilogram rows in the unit in force, the contribution column too, without listing again", () => {
    const inp = inputs([{ lot: "250101001", qty: 1500 }], [{ lot: "250101001", qty: 250 }]);
    const key = "설탕␟A␟250101001";
    const f: DetailFilters = {
      ...EMPTY_FILTERS,
      rowKeys: [key],
      contrib: { label: "합계 증감 반영량", note: "", base: false, values: { [key]: 1250 } },
    };
    const shown = (listing: ReturnType<typeof listDetail>) =>
      listing.table.columns
        .filter((c) => ["prevQty", "qty", "qtyDelta", CONTRIB_KEY].includes(c.key))
        .map((c) => `${c.label}=${formatCell(shownValue(listing.table.rows[0].cells[c.key], c), c.kind, 3)}`);
    const inKg = listDetail(inp, f);
    expect(shown(inKg)).toEqual([
      "합계 증감 반영량(kg)=▲1,250",
      "전월 수량(kg)=250",
      "당월 수량(kg)=1,500",
      "수량 증감=▲1,250",
    ]);
    // The unit is a setting: a switch hands out new settings as well.
    const settings = { ...inp.settings, displayUnit: "t" as const };
    const inTonnes = listDetail({ ...inp, settings, unit: "t", decimals: 3 }, f);
    expect(shown(inTonnes)).toEqual([
      "합계 증감 반영량(t)=▲1.25",
      "전월 수량(t)=0.25",
      "당월 수량(t)=1.5",
      "수량 증감=▲1.25",
    ]);
    expect(inTonnes.table.rows).toBe(inKg.table.rows);
    expect(inTonnes.table.total).toBe(inKg.table.total);
  });

  it("counts lines and Lots in the total row", () => {
    const inp = inputs(
      [
        { lot: "250101001", warehouse: "A" },
        { lot: "250101001", warehouse: "B" },
      ],
      null,
    );
    expect(list(inp).table.total?.cells.itemName).toBe("합계 (2건 · Lot 1개)");
    expect(list({ ...inp, view: "lot" }).table.total?.cells.itemName).toBe("합계 (Lot 1개)");
    expect(list(inp).table.title).toBe("세부현황_2025-03");
  });
});

describe("column order", () => {
  const col = (key: string): ExportColumn => ({ key, label: key, kind: "text" });

  it("puts the group columns after the item name in an old saved order", () => {
    expect(savedOrder(["qty", "itemName", "lot"])).toEqual(["qty", "itemName", "g1", "g2", "lot"]);
    expect(savedOrder(["qty", "itemName", "g2", "g1"])).toEqual(["qty", "itemName", "g2", "g1"]);
    expect(savedOrder([])).toEqual([]);
  });

  it("sorts the current month's value before the previous one standing just before it", () => {
    const keys = sortOrder(["prevBucket", "bucket", "prevQty", "qty", "lot"].map(col)).map((c) => c.key);
    expect(keys).toEqual(["bucket", "prevBucket", "qty", "prevQty", "lot"]);
  });

  it("sorts by the user's order with the saved directions", () => {
    const inp = inputs(
      [
        { lot: "250101001", qty: 5 },
        { lot: "250101002", qty: 50 },
      ],
      null,
      {
        settings: { ...DEFAULT_SETTINGS, detailColumnOrder: ["qty", "itemName"], detailSortDesc: ["qty"] },
      },
    );
    const listing = list(inp);
    expect(listing.table.rows.map((r) => r.cells.qty)).toEqual([50, 5]);
    expect(sortGuide(listing.sortColumns, ["qty"], false)[0]).toEqual({
      label: "수량(kg) ↓",
      highlight: true,
    });
  });
});

describe("hidden columns", () => {
  const lines: Line[] = [
    { lot: "250101001", warehouse: "B", qty: 5 },
    { lot: "250101002", warehouse: "A", qty: 50 },
  ];
  const hiding = (detailHiddenColumns: string[], over: Partial<typeof DEFAULT_SETTINGS> = {}) =>
    list(inputs(lines, null, { settings: { ...DEFAULT_SETTINGS, detailHiddenColumns, ...over } }));

  it("leaves a hidden column out of the table the copy and the export write, and out of the sort", () => {
    const listing = hiding(["warehouse", "memo"]);
    const keys = listing.table.columns.map((c) => c.key);
    expect(keys).not.toContain("warehouse");
    expect(keys).not.toContain("memo");
    expect(listing.sortColumns.map((c) => c.key)).not.toContain("warehouse");
    // With the warehouse shown it decides first after 품명; hidden, the Lot does.
    expect(hiding([]).table.rows.map((r) => r.cells.lot)).toEqual(["250101002", "250101001"]);
    expect(listing.table.rows.map((r) => r.cells.lot)).toEqual(["250101001", "250101002"]);
    expect(hiding(["warehouse"], { detailSortDesc: ["lot"] }).table.rows.map((r) => r.cells.lot)).toEqual([
      "250101002",
      "250101001",
    ]);
  });

  it("keeps a hidden column's place in the order a reorder saves", () => {
    const listing = hiding(["warehouse"]);
    expect(listing.allColumns.map((c) => c.key)).toContain("warehouse");
    expect(listing.allColumns.length).toBe(listing.table.columns.length + 1);
  });

  it("never hides the item name or the Lot, and puts the count text in the first shown column", () => {
    const listing = hiding(["itemName", "lot", "itemCode"]);
    const keys = listing.table.columns.map((c) => c.key);
    expect(keys).toContain("itemName");
    expect(keys).toContain("lot");
    expect(listing.table.total?.cells[keys[0]]).toBe("합계 (2건)");
  });
});

describe("issue filter", () => {
  it("matches lines with a selected Lot issue or edited by hand", () => {
    const inp = inputs([{ lot: "IMP-A23" }, { lot: "250101002" }, { lot: "250101003" }], null);
    const rows: EvaluatedRow[] = inp.curRows;
    const withChecks = {
      ...inp,
      checks: [{ kind: "lotFormat" as const, row: rows[0], note: "" }],
      editState: (uid: string) => (uid === "o2" ? ("modified" as const) : null),
    };
    expect(cells(withChecks, { issues: ["lotFormat"] }).map((c) => c[1])).toEqual(["IMP-A23"]);
    expect(cells(withChecks, { issues: ["edited"] }).map((c) => c[1])).toEqual(["250101003"]);
  });
});

describe("months without movement in the detail list", () => {
  const lines: Line[] = [
    { lot: "250101001", warehouse: "A" },
    { lot: "250101001", warehouse: "B" },
    { lot: "250201002" },
  ];
  const runs = new Map([
    ["설탕␟250101001", { months: 4, end: "first" as const, since: "2024-11" }],
    ["설탕␟250201002", { months: 1, end: "moved" as const, since: "2025-02" }],
  ]);

  it("shows the Lot's run on each of its lines and in Lot view, and filters by at least n months", () => {
    const row = inputs(lines, [{ lot: "240101009" }], { noMovement: runs });
    expect(cells(row, {}, ["warehouse", "lot", "noMovement"])).toEqual([
      ["A", "240101009", null],
      ["A", "250101001", 4],
      ["A", "250201002", 1],
      ["B", "250101001", 4],
    ]);
    expect(cells(row, { minStill: "2" }, ["warehouse", "noMovement"])).toEqual([
      ["A", 4],
      ["B", 4],
    ]);
    expect(cells({ ...row, view: "lot" }, { minStill: "1", showCmp: false }, ["lot", "noMovement"])).toEqual([
      ["250201002", 1],
      ["250101001", 4],
    ]);
  });

  it("leaves the column empty and the filter without effect while other months are being read", () => {
    const loading = inputs(lines, null, { noMovement: null });
    expect(cells(loading, { minStill: "3" }, ["noMovement"])).toEqual([[null], [null], [null]]);
  });
});

describe("a plan, reason or memo change of listed Lots", () => {
  const lines: Line[] = [
    { lot: "240101001", warehouse: "A", qty: 10 },
    { lot: "240101001", warehouse: "B", qty: 20 },
    { lot: "240201002", qty: 30 },
    { lot: "250101003", qty: 40 },
  ];
  const key = (lot: string) => `설탕␟${lot}`;
  const planned = {
    [key("240101001")]: lotRecord("설탕", "240101001", { status: "scrap", reason: "quality" }),
    [key("250101003")]: lotRecord("설탕", "250101003", { status: "use" }),
  };
  const memo = (lotKey: string) => (lotKey === key("240201002") ? "다음 달 사용" : "");
  const planFirst = { ...DEFAULT_SETTINGS, detailColumnOrder: ["status", "lot", "warehouse"] };

  // The same inputs over a copy of the rows are listed from scratch, which the patched listing must equal.
  it.each([
    ["row view", {}],
    ["Lot view", { view: "lot" as const }],
    ["the plan column sorted first", { settings: planFirst }],
    ["the plan column sorted first, descending", { settings: { ...planFirst, detailSortDesc: ["status"] } }],
  ])("gives the listing of a fresh list in %s", (_, over: Partial<DetailInputs>) => {
    const before = inputs(lines, lines, over);
    const f = { ...EMPTY_FILTERS };
    const first = listDetail(before, f);
    const after = { ...before, lots: planned, lastMemo: memo };
    const patched = listDetail(after, f);
    expect(patched.table.rows).not.toBe(first.table.rows);
    expect(patched.table).toEqual(listDetail({ ...after, curRows: [...after.curRows] }, f).table);
    const unplanned = { ...planned, [key("240101001")]: lotRecord("설탕", "240101001") };
    const again = { ...after, lots: unplanned };
    expect(listDetail(again, f).table).toEqual(
      listDetail({ ...again, curRows: [...again.curRows] }, f).table,
    );
  });

  it("keeps the listing's unchanged lines and total", () => {
    const before = inputs(lines, null);
    const f = { ...EMPTY_FILTERS };
    const first = listDetail(before, f);
    const patched = listDetail({ ...before, lots: { [key("240201002")]: planned[key("250101003")] } }, f);
    const changed = patched.table.rows.filter((row, i) => row !== first.table.rows[i]);
    expect(changed.map((r) => [r.cells.lot, r.cells.status])).toEqual([["240201002", "사용"]]);
    expect(patched.table.total).toBe(first.table.total);
  });
});
