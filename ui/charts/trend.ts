import { monthLabel } from "../core";
import { axisTicks, shortYearMonth } from "./scale";
import { TREND_HEIGHT, TREND_WIDTH } from "./sizes";
import type { ChartColumn, ChartModel, ChartTarget, Shape } from "./shapes";
import { CHART_COLORS, CHART_FONTS } from "./style";

export interface TrendPoint {
  month: string;
  /** Value per sorted bucket index, −1 included, in the chosen measure. */
  values: ReadonlyMap<number, number>;
  /** Long-term share of the quantity, in per cent. */
  ratio: number;
  /** A month of the outlook rather than a stored one. */
  outlook: boolean;
}

export interface TrendBucket {
  index: number;
  name: string;
  color: string;
}

export interface TrendInput {
  title: string;
  points: readonly TrendPoint[];
  /** In stacking order, bottom first. */
  buckets: readonly TrendBucket[];
  target: number | null;
  /** A bar value as shown, with its unit. */
  format: (value: number) => string;
}

/** A bar segment of a stored month: the Lots of one bucket in that month. */
export interface TrendPick {
  month: string;
  bucket: number;
}

const LEFT = 70;
const RIGHT = TREND_WIDTH - 46;
const TOP = 70;
const BOTTOM = TREND_HEIGHT - 30;
const LEGEND_Y = 46;

const pct = (v: number) => `${v.toFixed(1)}%`;

function legend(input: TrendInput): Shape[] {
  const shapes: Shape[] = [];
  let x = LEFT;
  const item = (draw: (x: number) => Shape, text: string) => {
    shapes.push(draw(x));
    shapes.push({
      kind: "text",
      x: x + 16,
      y: LEGEND_Y,
      text,
      font: CHART_FONTS.label,
      color: CHART_COLORS.text,
      align: "left",
    });
    x += 28 + text.length * 12;
  };
  for (const b of input.buckets)
    item((x) => ({ kind: "rect", x, y: LEGEND_Y - 5, w: 10, h: 10, fill: b.color }), b.name);
  item(
    (x) => ({ kind: "line", points: [x, LEGEND_Y, x + 12, LEGEND_Y], stroke: CHART_COLORS.ratio, width: 2 }),
    "장기 비율",
  );
  if (input.target !== null)
    item(
      (x) => ({
        kind: "line",
        points: [x, LEGEND_Y, x + 12, LEGEND_Y],
        stroke: CHART_COLORS.target,
        width: 1.5,
        dashed: true,
      }),
      "목표",
    );
  if (input.points.some((p) => p.outlook))
    item(
      (x) => ({ kind: "rect", x, y: LEGEND_Y - 5, w: 10, h: 10, fill: CHART_COLORS.base, faded: true }),
      "전망",
    );
  return shapes;
}

/**
 * Stacked bars of stock per bucket with the long-term ratio as a line on its own axis and the target as a
 * dashed line; outlook months continue the picture with faded bars and a dashed ratio line.
 */
export function trendChart(input: TrendInput): ChartModel<TrendPick> {
  const { points, buckets } = input;
  const shapes: Shape[] = [
    {
      kind: "text",
      x: 14,
      y: 20,
      text: input.title,
      font: CHART_FONTS.title,
      color: CHART_COLORS.text,
      align: "left",
    },
  ];
  shapes.push(...legend(input));
  const targets: ChartTarget<TrendPick>[] = [];
  const columns: ChartColumn[] = [];
  const stackOf = (p: TrendPoint) => buckets.reduce((s, b) => s + Math.max(0, p.values.get(b.index) ?? 0), 0);
  const valueTicks = axisTicks(Math.max(1e-9, ...points.map(stackOf)));
  const valueMax = valueTicks[valueTicks.length - 1];
  const ratioTop = Math.min(100, Math.max(10, ...points.map((p) => p.ratio), input.target ?? 0));
  const ratioTicks = axisTicks(ratioTop);
  const ratioMax = ratioTicks[ratioTicks.length - 1];
  const yValue = (v: number) => BOTTOM - ((BOTTOM - TOP) * v) / valueMax;
  const yRatio = (v: number) => BOTTOM - ((BOTTOM - TOP) * v) / ratioMax;

  valueTicks.forEach((v, i) => {
    const y = yValue(v);
    shapes.push({ kind: "line", points: [LEFT, y, RIGHT, y], stroke: CHART_COLORS.axis, width: 1 });
    shapes.push({
      kind: "text",
      x: LEFT - 6,
      y,
      text: input.format(v),
      font: CHART_FONTS.axis,
      color: CHART_COLORS.muted,
      align: "right",
    });
    shapes.push({
      kind: "text",
      x: RIGHT + 6,
      y: yRatio(ratioTicks[i]),
      text: `${ratioTicks[i]}%`,
      font: CHART_FONTS.axis,
      color: CHART_COLORS.muted,
      align: "left",
    });
  });

  const n = Math.max(1, points.length);
  const slot = (RIGHT - LEFT) / n;
  const barW = Math.min(36, slot * 0.62);
  const centre = (i: number) => LEFT + slot * (i + 0.5);
  points.forEach((p, i) => {
    const x = centre(i) - barW / 2;
    let level = 0;
    const tip = [`${monthLabel(p.month)}${p.outlook ? " 전망" : ""}`];
    for (const b of buckets) {
      const v = p.values.get(b.index) ?? 0;
      if (v > 0) {
        const y0 = yValue(level);
        const y1 = yValue(level + v);
        shapes.push({ kind: "rect", x, y: y1, w: barW, h: y0 - y1, fill: b.color, faded: p.outlook });
        if (!p.outlook)
          targets.push({
            x,
            y: y1,
            w: barW,
            h: y0 - y1,
            value: { month: p.month, bucket: b.index },
            label: `${shortYearMonth(p.month)} ${b.name} ${input.format(v)}`,
          });
        level += v;
      }
      if (v !== 0) tip.push(`${b.name} ${input.format(v)}`);
    }
    tip.push(`장기 비율 ${pct(p.ratio)}`);
    columns.push({ x: LEFT + slot * i, w: slot, tip });
    shapes.push({
      kind: "text",
      x: centre(i),
      y: BOTTOM + 14,
      text: shortYearMonth(p.month),
      font: CHART_FONTS.axis,
      color: p.outlook ? CHART_COLORS.muted : CHART_COLORS.text,
      align: "center",
    });
  });

  const firstOutlook = points.findIndex((p) => p.outlook);
  if (firstOutlook > 0) {
    const x = LEFT + slot * firstOutlook;
    shapes.push({
      kind: "line",
      points: [x, TOP, x, BOTTOM],
      stroke: CHART_COLORS.grid,
      width: 1,
      dashed: true,
    });
  }
  if (input.target !== null) {
    const y = yRatio(input.target);
    shapes.push({
      kind: "line",
      points: [LEFT, y, RIGHT, y],
      stroke: CHART_COLORS.target,
      width: 1.5,
      dashed: true,
    });
  }
  const stored = firstOutlook < 0 ? points.length : firstOutlook;
  const coords = points.flatMap((p, i) => [centre(i), yRatio(p.ratio)]);
  if (stored > 1)
    shapes.push({ kind: "line", points: coords.slice(0, stored * 2), stroke: CHART_COLORS.ratio, width: 2 });
  if (firstOutlook >= 0)
    shapes.push({
      kind: "line",
      points: coords.slice(Math.max(0, stored - 1) * 2),
      stroke: CHART_COLORS.ratio,
      width: 2,
      dashed: true,
    });
  points.forEach((p, i) =>
    shapes.push({
      kind: "dot",
      x: centre(i),
      y: yRatio(p.ratio),
      r: p.outlook ? 2 : 3,
      fill: CHART_COLORS.ratio,
    }),
  );
  return {
    width: TREND_WIDTH,
    height: TREND_HEIGHT,
    title: input.title,
    label: `${input.title}: 최근 ${stored}개월${firstOutlook >= 0 ? `과 ${points.length - stored}개월 전망` : ""}`,
    shapes,
    targets,
    columns,
  };
}
