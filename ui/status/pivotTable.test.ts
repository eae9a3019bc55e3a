import { describe, expect, it } from "vitest";
import { pivotByBucket, type EvaluatedRow } from "../core";
import { buildPivotTable, type PivotTableInput } from "./pivotTable";
import { ev, SORTED as buckets } from "../dashboard/testRows";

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
    unit: "kg" as const,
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
