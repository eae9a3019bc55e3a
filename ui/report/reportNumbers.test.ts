import { describe, expect, it } from "vitest";
import { approxQtyText, kgText, reportNumber } from "./reportNumbers";

describe("reportNumber", () => {
  it.each([
    [1499, "t", 0, "1"],
    [1500, "t", 0, "2"],
    [-499, "t", 0, "0"],
    [-500, "t", 0, "-1"],
    [-40, "t", 1, "0.0"],
    [-50, "t", 1, "-0.1"],
    [1234567.8, "kg", 0, "1,234,568"],
    [1234.5, "kg", 2, "1,234.50"],
    [1.005, "kg", 2, "1.01"],
    [-0.004, "kg", 2, "0.00"],
    [0, "t", 3, "0.000"],
  ] as const)("%s kg in %s with %s decimals is %s", (kg, unit, decimals, expected) => {
    expect(reportNumber(kg, unit, decimals)).toBe(expected);
  });

  it.each([
    [1000.5, "kg", 0, "1,001"],
    [-1000.5, "kg", 0, "-1,001"],
    [1500, "t", 0, "2"],
    [0.35, "kg", 1, "0.4"],
    [123456.785, "kg", 2, "123,456.79"],
  ] as const)("%s kg gives %s %s (%s decimals)", (kg, unit, decimals, expected) => {
    expect(reportNumber(kg, unit, decimals)).toBe(expected);
  });
});

describe("quantity texts", () => {
  it.each([
    [1234567, "t", "약 1,235톤"],
    [640, "t", "약 0.6톤"],
    [999.4, "t", "약 1.0톤"],
    [1000, "t", "약 1톤"],
    [640.5, "kg", "약 641KG"],
  ] as const)("approxQtyText(%s, %s) is %s", (kg, unit, expected) => {
    expect(approxQtyText(kg, unit)).toBe(expected);
  });

  it("kgText rounds halves upward and groups digits", () => {
    expect([kgText(1234.5), kgText(0.4), kgText(999999.49)]).toEqual(["1,235KG", "0KG", "999,999KG"]);
  });
});
