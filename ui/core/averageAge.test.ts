import { describe, expect, it } from "vitest";
import { ageAverage, ageSumsByKey, averageAge, mergeAgeSums, newAgeSums } from "./averageAge";
import { row } from "./fixtures";

describe("averageAge", () => {
  it.each([
    [
      "weights each line by its quantity",
      [
        [100, 10],
        [300, 2],
      ],
      4,
      0,
    ],
    [
      "leaves unknown ages out and counts their Lots once",
      [
        [100, 6],
        [50, null],
        [70, null, "B"],
        [20, null],
      ],
      6,
      2,
    ],
    [
      "ignores lines without stock",
      [
        [100, 6],
        [-40, 30],
        [0, 12],
      ],
      6,
      0,
    ],
    ["has no average without a dated line", [[50, null]], null, 1],
  ] as const)("%s", (_, lines, months, unknownLots) => {
    const rows = lines.map(([qty, age, lot]) => row({ qty, months: age, lot: lot ?? "A" + String(age) }));
    expect(averageAge(rows)).toEqual({ months, unknownLots });
  });

  it("gives per-group sums whose merge counts a Lot in two groups once", () => {
    const rows = [
      row({ warehouse: "A", qty: 100, months: 12 }),
      row({ warehouse: "B", qty: 100, months: 0, lot: "250101-01" }),
      row({ warehouse: "A", lot: "IMP", months: null }),
      row({ warehouse: "B", lot: "IMP", months: null }),
    ];
    const byWh = ageSumsByKey(rows, (r) => r.warehouse);
    expect(ageAverage(byWh.get("A")!)).toEqual({ months: 12, unknownLots: 1 });
    const all = newAgeSums();
    for (const sums of byWh.values()) mergeAgeSums(all, sums);
    expect(ageAverage(all)).toEqual({ months: 6, unknownLots: 1 });
  });
});
