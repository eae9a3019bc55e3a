import { describe, expect, it } from "vitest";
import { heatShade } from "./heat";
import { axisTicks, niceStep } from "./scale";
import { trendChart, type TrendPoint } from "./trend";
import { waterfallChart } from "./waterfall";

const format = (v: number) => `${v}`;
const buckets = [
  { index: -1, name: "입고일 확인필요", color: "#9ca3af" },
  { index: 0, name: "정상", color: "#16a34a" },
  { index: 1, name: "1년 이하", color: "#eab308" },
];
const point = (month: string, values: [number, number][], ratio: number, outlook = false): TrendPoint => ({
  month,
  values: new Map(values),
  ratio,
  outlook,
});

describe("trendChart", () => {
  const model = trendChart({
    title: "장기재고 추이",
    points: [
      point(
        "2025-01",
        [
          [0, 60],
          [1, 40],
        ],
        40,
      ),
      point(
        "2025-02",
        [
          [-1, 5],
          [0, 50],
          [1, 0],
        ],
        0,
      ),
      point(
        "2025-03",
        [
          [0, 30],
          [1, 70],
        ],
        70,
        true,
      ),
    ],
    buckets,
    target: 30,
    format,
  });

  it("makes one clickable segment per non-empty bucket of a stored month, stacked upwards in bucket order", () => {
    expect(model.targets.map((t) => `${t.value.month}/${t.value.bucket}`)).toEqual([
      "2025-01/0",
      "2025-01/1",
      "2025-02/-1",
      "2025-02/0",
    ]);
    const [normal, older] = model.targets;
    expect(older.y + older.h).toBeCloseTo(normal.y);
    expect(older.h / normal.h).toBeCloseTo(40 / 60);
  });

  it("fades the outlook's bars, dashes its ratio line and lists each month's figures for the pointer", () => {
    const faded = model.shapes.filter((s) => s.kind === "rect" && s.faded && s.w > 10);
    expect(faded).toHaveLength(2);
    const dashedRatio = model.shapes.filter((s) => s.kind === "line" && s.dashed && s.stroke === "#1f2933");
    expect(dashedRatio).toHaveLength(1);
    expect(model.columns.map((c) => c.tip)).toEqual([
      ["2025년 1월", "정상 60", "1년 이하 40", "장기 비율 40.0%"],
      ["2025년 2월", "입고일 확인필요 5", "정상 50", "장기 비율 0.0%"],
      ["2025년 3월 전망", "정상 30", "1년 이하 70", "장기 비율 70.0%"],
    ]);
  });
});

describe("waterfallChart", () => {
  const steps = [
    { key: "prev", label: "전월", value: 100, base: true, open: true },
    { key: "newIn", label: "+ 신규", value: 30, base: false, open: true },
    { key: "increase", label: "+ 증가", value: -10, base: false, open: true },
    { key: "gone", label: "− 소진", value: -50, base: false, open: false },
    { key: "cur", label: "당월", value: 70, base: true, open: true },
  ];
  const model = waterfallChart({ title: "흐름", steps, format });

  it("starts each step where the one before ended, a negative term pointing down, and only opens steps with Lots", () => {
    const bars = model.shapes.filter((s) => s.kind === "rect");
    const [prev, newIn, increase, gone, cur] = bars as { y: number; h: number; fill: string }[];
    expect(newIn.y + newIn.h).toBeCloseTo(prev.y);
    expect(increase.y).toBeCloseTo(newIn.y);
    expect(increase.fill).toBe("#2563eb");
    expect(gone.y + gone.h).toBeCloseTo(cur.y);
    expect(model.targets.map((t) => t.value)).toEqual(["prev", "newIn", "increase", "cur"]);
  });
});

describe("scales and shades", () => {
  it.each([
    [0.7, 1],
    [3, 5],
    [12, 20],
    [2400, 2500],
    [0, 1],
  ])("niceStep(%s) = %s", (raw, step) => expect(niceStep(raw)).toBe(step));

  it("covers the largest value in four round steps", () => {
    expect(axisTicks(930)).toEqual([0, 250, 500, 750, 1000]);
  });

  it("leaves empty cells plain and shades the largest one the most", () => {
    expect(heatShade(0, 10)).toBeUndefined();
    expect(heatShade(5, 0)).toBeUndefined();
    expect(heatShade(10, 10)).toBe("rgba(29, 78, 216, 0.400)");
    expect(heatShade(-1, 10)).toBe("rgba(29, 78, 216, 0.094)");
  });
});
