import { afterEach, describe, expect, it } from "vitest";
import { setClock } from "../core";
import { makeSampleSnapshots, sampleLot } from "./sampleData";

/** Noon local time, so no time zone moves the day. */
const at = (year: number, month: number, day: number) => setClock(new Date(year, month - 1, day, 12));

afterEach(() => setClock(null));

describe("sample months", () => {
  it("makes the previous and the current month, the same on every run of the day", () => {
    at(2025, 11, 15);
    const [prev, cur] = makeSampleSnapshots();
    expect([prev.month, prev.baseDate, cur.month, cur.baseDate]).toEqual([
      "2025-10",
      "2025-10-15",
      "2025-11",
      "2025-11-15",
    ]);
    expect(cur.rows.at(-1)).toMatchObject({
      itemCode: "RM9999",
      itemName: "수입원료(Lot 확인필요)",
      lot: "IMP-A23",
      warehouse: "외부창고",
      qty: 320,
    });
    for (const s of [prev, cur]) {
      expect(s).toMatchObject({
        fileName: "샘플 데이터",
        hasAmount: false,
        hasItemCode: true,
        hasUnit: true,
      });
      expect(s.rowCount).toBe(s.rows.length);
      expect(s.totalQty).toBeCloseTo(
        s.rows.reduce((sum, r) => sum + r.qty, 0),
        6,
      );
      expect(new Set(s.rows.map((r) => `${r.itemName}|${r.warehouse}|${r.lot}`)).size).toBe(s.rows.length);
    }
    // Every new receipt of the current month is dated on its 1st or 2nd.
    const fresh = cur.rows.filter((r) => r.lot.startsWith("2511"));
    expect(fresh.length).toBeGreaterThan(0);
    expect(fresh.every((r) => /^2511(01|02)00[1-9]$/.test(r.lot))).toBe(true);

    const [prev2, cur2] = makeSampleSnapshots();
    expect(prev2.rows).toEqual(prev.rows);
    expect(cur2.rows).toEqual(cur.rows);
  });

  it("gives the first item the Lots worked out from the first draws", () => {
    at(2025, 11, 15);
    const [prev] = makeSampleSnapshots();
    // Draws 0.4757 → 4 Lots; then per Lot: age skew, day, sequence, warehouse, quantity.
    expect(prev.rows.filter((r) => r.itemCode === "RM0001")).toEqual([
      expect.objectContaining({
        itemName: "설탕(백당)",
        lot: "240819001",
        warehouse: "외부창고",
        qty: 1078.1,
      }),
      expect.objectContaining({ lot: "251005003", warehouse: "2창고", qty: 1833.2, unit: "kg" }),
      expect.objectContaining({ lot: "240622007", warehouse: "2창고", qty: 1772.4 }),
      expect.objectContaining({ lot: "221211008", warehouse: "2창고", qty: 248.4 }),
    ]);
  });

  it.each([
    [[2024, 3, 31], "2024-02", "2024-02-29", "2024-03"],
    [[2026, 1, 20], "2025-12", "2025-12-20", "2026-01"],
  ] as const)("on %j makes %s with base date %s", ([y, m, d], prevMonth, prevBase, curMonth) => {
    at(y, m, d);
    const [prev, cur] = makeSampleSnapshots();
    expect([prev.month, prev.baseDate, cur.month]).toEqual([prevMonth, prevBase, curMonth]);
  });

  it("writes sample Lots as YYMMDD and a three-digit sequence", () => {
    expect(sampleLot(2024, 3, 7, 5)).toBe("240307005");
  });
});
