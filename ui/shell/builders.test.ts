import { describe, expect, it } from "vitest";
import {
  DEFAULT_SETTINGS,
  pairByLot,
  pairByRow,
  pivotByBucket,
  sortBuckets,
  type EvaluatedRow,
} from "../core";
import {
  buildDetailColumns,
  buildDetailRow,
  buildFlowTable,
  buildPivotTable,
  type PivotTableInput,
} from "./builders";

const buckets = sortBuckets(DEFAULT_SETTINGS.buckets);

function ev(fields: Partial<EvaluatedRow> & { lot: string }): EvaluatedRow {
  const itemName = fields.itemName ?? "원료 A";
  const warehouse = fields.warehouse ?? "1창고";
  return {
    itemName,
    warehouse,
    qty: 100,
    uid: `o_${fields.lot}_${warehouse}`,
    lotKey: `${itemName}␟${fields.lot}`,
    rowKey: `${itemName}␟${warehouse}␟${fields.lot}`,
    receivedDate: "2024-01-01",
    months: 14,
    bucketIndex: 2,
    status: null,
    ...fields,
  };
}

const byWarehouse = (rows: EvaluatedRow[]) => pivotByBucket(rows, (r) => r.warehouse);

function pivotInput(cur: EvaluatedRow[], cmp: EvaluatedRow[] | null, extra: Partial<PivotTableInput> = {}) {
  return {
    title: "창고별",
    dims: [{ key: "w", label: "창고", width: 14 }],
    splitKey: (k: string) => [k],
    drill: (k: string) => ({ warehouse: k }),
    cur: byWarehouse(cur),
    cmp: cmp === null ? null : byWarehouse(cmp),
    buckets,
    measure: "qty" as const,
    mode: "full" as const,
    longTerm: true,
    ...extra,
  };
}

describe("buildPivotTable", () => {
  const cur = [
    ev({ lot: "L1", qty: 100, bucketIndex: 0 }),
    ev({ lot: "L2", qty: 50, bucketIndex: 2 }),
    ev({ lot: "L2", qty: 30, bucketIndex: 2, warehouse: "2창고" }),
  ];
  const cmp = [
    ev({ lot: "L2", qty: 70, bucketIndex: 1 }),
    ev({ lot: "L3", qty: 5, bucketIndex: 3, warehouse: "3창고" }),
  ];

  it("in full mode groups previous/current/change per bucket and shows comparison-only rows", () => {
    const t = buildPivotTable(pivotInput(cur, cmp));
    expect(t.columns.slice(0, 4).map((c) => [c.key, c.label, c.group, c.kind])).toEqual([
      ["dim:w", "창고", undefined, "text"],
      ["b0:p", "전월", "정상", "number"],
      ["b0:c", "당월", "정상", "number"],
      ["b0:d", "증감", "정상", "delta"],
    ]);
    expect(t.columns.slice(-2).map((c) => [c.key, c.label, c.kind])).toEqual([
      ["ltr:p", "장기비율(전월)", "percent"],
      ["ltr:c", "장기비율(당월)", "percent"],
    ]);
    expect(t.columns.find((c) => c.key === "b2:c")?.color).toBe(buckets[2].color);
    expect(t.rows.map((r) => r.id)).toEqual(["1창고", "2창고", "3창고"]);
    const first = t.rows[0].cells;
    expect(first).toMatchObject({
      "b0:p": 0,
      "b0:c": 100,
      "b0:d": 100,
      "b1:p": 70,
      "b2:c": 50,
      "tot:c": 150,
    });
    expect(first).toMatchObject({ "lt:p": 70, "lt:c": 50, "lt:d": -20, "ltr:p": 1 });
    expect(first["ltr:c"]).toBeCloseTo(50 / 150);
    expect(t.rows[2].cells).toMatchObject({ "tot:p": 5, "tot:c": 0, "tot:d": -5, "ltr:c": 0 });
    expect(t.rows[0].drill).toEqual({ warehouse: "1창고" });
    expect(t.total?.cells).toMatchObject({ "dim:w": "합계", "tot:p": 75, "tot:c": 180, "lt:c": 80 });
  });

  it("in cur mode ignores comparison-only rows; without comparison it falls back to cur", () => {
    const t = buildPivotTable(pivotInput(cur, cmp, { mode: "cur" }));
    expect(t.rows.map((r) => r.id)).toEqual(["1창고", "2창고"]);
    expect(t.columns.map((c) => c.key)).toEqual([
      "dim:w",
      "b0:c",
      "b1:c",
      "b2:c",
      "b3:c",
      "tot:c",
      "lt:c",
      "ltr:c",
    ]);
    expect(t.columns.at(-1)?.label).toBe("장기비율");
    const alone = buildPivotTable(pivotInput(cur, null, { mode: "delta" }));
    expect(alone.columns.some((c) => c.key.endsWith(":d"))).toBe(false);
  });

  it("adds the undated bucket when either month has one, and delta mode shows changes only", () => {
    const t = buildPivotTable(
      pivotInput(cur, [ev({ lot: "X", bucketIndex: -1, months: null })], { mode: "delta" }),
    );
    expect(t.columns.map((c) => c.key)).toContain("b-1:d");
    expect(t.columns.find((c) => c.key === "b-1:d")).toMatchObject({
      label: "입고일 확인필요",
      color: "#9ca3af",
    });
    expect(t.rows[0].cells["b-1:d"]).toBe(-100);
  });

  it("a row filter makes the total the sum of the shown rows, counting Lots once", () => {
    const t = buildPivotTable(
      pivotInput(cur, null, { mode: "cur", measure: "count", rowFilter: (k) => k !== "1창고" }),
    );
    expect(t.rows.map((r) => r.id)).toEqual(["2창고"]);
    expect(t.total?.cells).toMatchObject({ "tot:c": 1, "b2:c": 1, "lt:c": 1 });
    const unfiltered = buildPivotTable(pivotInput(cur, null, { mode: "cur", measure: "count" }));
    expect(unfiltered.total?.cells).toMatchObject({ "tot:c": 2, "b2:c": 1 });
  });
});

describe("buildFlowTable", () => {
  const cur = [ev({ lot: "L1", qty: 120, bucketIndex: 1 }), ev({ lot: "L2", qty: 10, bucketIndex: 2 })];
  const prev = [ev({ lot: "L1", qty: 100, bucketIndex: 1 }), ev({ lot: "L3", qty: 40, bucketIndex: 2 })];

  it("tallies the flow per bucket with change and rate", () => {
    const t = buildFlowTable(pairByLot(cur, prev), buckets, "qty", "2025-03", "2025-02");
    expect(t.columns.map((c) => c.label)).toEqual([
      "재고 구간",
      "전월(2025년 2월)",
      "(+) 신규",
      "(+) 구간 유입",
      "(\u2212) 구간 유출",
      "(±) 수량 증감",
      "(\u2212) 소진",
      "당월(2025년 3월)",
      "증감",
      "증감률",
    ]);
    expect(t.rows[0].cells).toMatchObject({ bucket: "정상", prev: 0, cur: 0, delta: 0, pct: null });
    expect(t.rows[1].cells).toMatchObject({ prev: 100, qtyChange: 20, cur: 120, delta: 20, pct: 0.2 });
    expect(t.rows[2].cells).toMatchObject({ prev: 40, newIn: 10, gone: 40, cur: 10, delta: -30, pct: -0.75 });
    expect(t.rows[2].drill).toEqual({ bucket: "2" });
    expect(t.total?.cells).toMatchObject({ bucket: "합계", prev: 140, cur: 130, delta: -10 });
  });

  it("leaves out the quantity change for counts", () => {
    const t = buildFlowTable(pairByLot(cur, prev), buckets, "count", "2025-03", "2025-02");
    expect(t.columns.map((c) => c.key)).not.toContain("qtyChange");
    expect(t.rows[1].cells).not.toHaveProperty("qtyChange");
  });
});

describe("detail list", () => {
  const all = {
    showItemCode: true,
    showGroups: true,
    lotView: false,
    unit: "kg",
    withPrev: true,
    showUnit: true,
    showAmount: true,
    showReason: true,
    showSrc: true,
    showEdit: true,
  };

  it("builds the column set in its fixed order", () => {
    expect(buildDetailColumns(all).map((c) => c.key)).toEqual([
      "itemCode",
      "itemName",
      "g1",
      "g2",
      "warehouse",
      "lot",
      "received",
      "months",
      "prevBucket",
      "bucket",
      "prevQty",
      "qty",
      "qtyDelta",
      "change",
      "unit",
      "amount",
      "status",
      "reason",
      "memo",
      "src",
      "edit",
    ]);
    const minimal = buildDetailColumns({
      ...all,
      showItemCode: false,
      showGroups: false,
      lotView: true,
      unit: "",
      withPrev: false,
      showUnit: false,
      showAmount: false,
      showReason: false,
      showSrc: false,
      showEdit: false,
    });
    expect(minimal.map((c) => `${c.key}:${c.label}`)).toEqual([
      "itemName:품명",
      "warehouse:창고별 수량",
      "lot:Lot",
      "received:입고일",
      "months:재고기간(개월)",
      "bucket:구간",
      "qty:수량",
      "status:처리 계획",
      "memo:최근 메모",
    ]);
    expect(buildDetailColumns(all).find((c) => c.key === "prevQty")?.label).toBe("전월 수량(kg)");
  });

  it("shows a gone line from its previous row with an empty current side", () => {
    const [pair] = pairByRow([], [ev({ lot: "L9", qty: 40, status: "scrap", receivedDate: null })]);
    const row = buildDetailRow(pair, {
      settings: DEFAULT_SETTINGS,
      sortedBuckets: buckets,
      withPrev: true,
      reasonName: "",
      memo: "폐기 예정",
      editMark: "수정",
    });
    expect(row).toMatchObject({ id: "원료 A␟1창고␟L9", className: "gone" });
    expect(row.cells).toMatchObject({
      itemName: "원료 A",
      received: "확인필요",
      months: null,
      bucket: "",
      qty: 0,
      status: "폐기",
      prevBucket: "1년 이상",
      prevQty: 40,
      qtyDelta: -40,
      change: "소진",
      edit: "",
      memo: "폐기 예정",
    });
  });

  it("marks a Lot pair's warehouse transfer", () => {
    const cur = [ev({ lot: "L1", qty: 150, warehouse: "A" })];
    const prev = [ev({ lot: "L1", qty: 100, warehouse: "A" }), ev({ lot: "L1", qty: 50, warehouse: "B" })];
    const [pair] = pairByLot(cur, prev);
    const row = buildDetailRow(pair, {
      settings: DEFAULT_SETTINGS,
      sortedBuckets: buckets,
      withPrev: true,
      reasonName: "품질 이상",
      memo: "",
      editMark: "",
    });
    expect(row.id).toBe("원료 A␟L1");
    expect(row.cells).toMatchObject({
      change: "변동없음 · 창고이동",
      status: "미지정",
      reason: "품질 이상",
      qty: 150,
    });
    expect(row.className).toBeUndefined();
  });
});
