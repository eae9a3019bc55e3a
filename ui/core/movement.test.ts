import { describe, expect, it } from "vitest";
import { stock } from "./fixtures";
import { monthsWithoutMovement, type StoredMonth } from "./movement";

/** Months of one Lot ("원료A␟240101-01"), given as month → total quantity; null leaves the Lot out. */
function history(months: Record<string, number | null>): StoredMonth[] {
  return Object.entries(months).map(([month, qty]) => ({
    month,
    rows: qty === null ? [] : [stock({ qty: qty / 2 }), stock({ qty: qty / 2, warehouse: "2창고" })],
  }));
}

const LOT = "원료A␟240101-01";

describe("monthsWithoutMovement", () => {
  it.each([
    [
      "unchanged since the first stored month",
      { "2025-01": 100, "2025-02": 100, "2025-03": 100 },
      2,
      "first",
      "2025-01",
    ],
    [
      "moved two months ago",
      { "2025-01": 80, "2025-02": 100, "2025-03": 100, "2025-04": 100 },
      2,
      "moved",
      "2025-02",
    ],
    ["moved this month", { "2025-02": 100, "2025-03": 90 }, 0, "moved", "2025-03"],
    ["only one month stored", { "2025-03": 100 }, 0, "first", "2025-03"],
    ["absent last month counts as 0", { "2025-02": null, "2025-03": 100 }, 0, "moved", "2025-03"],
    [
      "a change within 1e-6 is no movement",
      { "2025-02": 100.0000004, "2025-03": 100 },
      1,
      "first",
      "2025-02",
    ],
    ["a year boundary is adjacent", { "2024-12": 100, "2025-01": 100 }, 1, "first", "2024-12"],
  ] as const)("%s", (_, months, count, end, since) => {
    const run = monthsWithoutMovement(history(months), Object.keys(months).at(-1)!).get(LOT);
    expect(run).toEqual({ months: count, end, since });
  });

  it("stops at a month missing in the middle and names it", () => {
    const months = history({ "2025-01": 100, "2025-02": 100, "2025-04": 100, "2025-05": 100 });
    expect(monthsWithoutMovement(months, "2025-05").get(LOT)).toEqual({
      months: 1,
      end: "gap",
      since: "2025-04",
      missing: "2025-03",
    });
    expect(monthsWithoutMovement(months, "2025-04").get(LOT)).toMatchObject({
      months: 0,
      missing: "2025-03",
    });
  });

  it("counts back from the chosen month, ignores later ones and lists only its Lots", () => {
    const months = history({ "2025-01": 100, "2025-02": 100, "2025-03": 50 });
    months[1] = {
      month: "2025-02",
      rows: [stock({ qty: 100 }), stock({ itemName: " 원료B", lot: "X ", qty: 5 })],
    };
    const result = monthsWithoutMovement([...months].reverse(), "2025-02");
    expect([...result.keys()]).toEqual([LOT, "원료B␟X"]);
    expect(result.get(LOT)?.months).toBe(1);
    expect(monthsWithoutMovement(months, "2025-06").size).toBe(0);
  });
});
