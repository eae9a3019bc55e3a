import { describe, expect, it } from "vitest";
import { formatNumber } from "../spreadsheet";
import { displayNumber } from "./format";

describe("displayNumber", () => {
  it.each([
    [1234.5, 0, "1,235"],
    [-1234.5, 0, "-1,235"],
    [0.1 + 0.2, 2, "0.3"],
    [12, 2, "12"],
    [1.005, 2, "1.01"],
    [-2.5, 0, "-3"],
    [12.345, 2, "12.35"],
    [-0.001, 2, "-0"],
  ])("%d with %d decimals → %s", (value, decimals, expected) => {
    expect(displayNumber(value, decimals)).toBe(expected);
  });

  it("agrees with the table format everywhere", () => {
    const values = [0, 1e-9, 0.125, 2.675, 1234.5678, -98765.4321, 1e15, 123456789.987654, 1 / 3, -1 / 7];
    for (const v of values) {
      for (const d of [0, 1, 2, 3, 4]) expect(displayNumber(v, d)).toBe(formatNumber(v, d));
    }
  });
});
