import { describe, expect, it } from "vitest";
import { pairByLot } from "../core";
import { ev, SORTED as buckets } from "../dashboard/testRows";
import { buildFlowTable } from "./flowTable";

describe("buildFlowTable", () => {
  const cur = [ev({ lot: "L1", qty: 120, bucketIndex: 1 }), ev({ lot: "L2", qty: 10, bucketIndex: 2 })];
  const prev = [ev({ lot: "L1", qty: 100, bucketIndex: 1 }), ev({ lot: "L3", qty: 40, bucketIndex: 2 })];

  it("tallies the flow per bucket with change and rate", () => {
    const t = buildFlowTable(pairByLot(cur, prev), buckets, "qty", "kg", "2025-03", "2025-02");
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
    const inTonnes = buildFlowTable(pairByLot(cur, prev), buckets, "qty", "t", "2025-03", "2025-02");
    expect(inTonnes.rows[1].cells).toMatchObject({ prev: 0.1, cur: 0.12 });
  });

  it("leaves out the quantity change for counts", () => {
    const t = buildFlowTable(pairByLot(cur, prev), buckets, "count", "t", "2025-03", "2025-02");
    expect(t.columns.map((c) => c.key)).not.toContain("qtyChange");
    expect(t.rows[1].cells).not.toHaveProperty("qtyChange");
    expect(t.rows[1].cells).toMatchObject({ prev: 1, cur: 1 });
  });
});
