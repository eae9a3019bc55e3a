import { describe, expect, it } from "vitest";
import { sparklineShape } from "./sparkline";

const series = (...ratios: number[]) => ratios.map((ratio, i) => ({ month: `2025-0${i + 1}`, ratio }));

describe("ratio sparkline", () => {
  it("places the points between lo and hi widened by the target", () => {
    expect(sparklineShape(series(10, 20, 15), 25)).toEqual({
      points: "3,29.4 80,12.9 157,21.1",
      last: { x: 157, y: 21.1 },
      targetY: 4.6,
      label: "장기재고 비율 최근 3개월 추이",
      tooltip: "25.01 10.0%\n25.02 20.0%\n25.03 15.0%",
    });
  });

  it("spans only the ratios without a target, and a flat series stays in the middle", () => {
    expect(sparklineShape(series(10, 20), null)).toMatchObject({ points: "3,28.7 157,5.3", targetY: null });
    expect(sparklineShape(series(5, 5), null)?.points).toBe("3,17 157,17");
  });

  it("draws nothing below two points", () => {
    expect(sparklineShape(series(12.5), 20)).toBeNull();
    expect(sparklineShape([], null)).toBeNull();
  });
});
