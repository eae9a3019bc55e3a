import { describe, expect, it } from "vitest";
import {
  effectiveMeasure,
  groupFilterOptions,
  measureLabel,
  passesStatusFilter,
  statusFilterOptions,
  viewSubtitle,
} from "./measures";

describe("measure texts", () => {
  it.each([
    ["2025-03", "2025-02", "qty", "kg", "2025년 3월 기준 · 비교: 2025년 2월 · 단위: 재고수량(kg)"],
    ["2025-03", null, "count", "t", "2025년 3월 기준 · 단위: Lot 수"],
    ["2025-10", null, "amount", "t", "2025년 10월 기준 · 단위: 금액"],
    [null, "2025-02", "qty", "kg", ""],
  ] as const)("viewSubtitle(%s, %s, %s, %s)", (cur, cmp, measure, unit, expected) => {
    expect(viewSubtitle(cur, cmp, measure, unit)).toBe(expected);
  });

  it("falls back from amount to quantity without amounts", () => {
    expect(effectiveMeasure("amount", { hasAmount: false })).toBe("qty");
    expect(effectiveMeasure("amount", null)).toBe("qty");
    expect(effectiveMeasure("amount", { hasAmount: true })).toBe("amount");
    expect(measureLabel("qty", "t")).toBe("재고수량(t)");
  });
});

describe("filters", () => {
  it("lists item groups of both months in Korean order, the unassigned group last", () => {
    const options = groupFilterOptions(
      [{ g1: "유지류" }, {}, { g1: "당류" }],
      [{ g1: "향료" }, { g1: "당류" }],
    );
    expect(options).toEqual([
      { value: "당류", label: "당류" },
      { value: "유지류", label: "유지류" },
      { value: "향료", label: "향료" },
      { value: "", label: "(품목군 미지정)" },
    ]);
  });

  it("lets every row pass an empty status selection and counts no plan as __none__", () => {
    expect(statusFilterOptions([{ id: "use", name: "사용", color: "#2563eb" }])).toEqual([
      { value: "__none__", label: "미지정" },
      { value: "use", label: "사용", color: "#2563eb" },
    ]);
    expect(passesStatusFilter([], "scrap")).toBe(true);
    expect(passesStatusFilter(["__none__"], null)).toBe(true);
    expect(passesStatusFilter(["use"], null)).toBe(false);
  });
});
