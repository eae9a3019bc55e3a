import type { RatioPoint } from "./ratioSeries";
import { oneDecimal } from "./dashboardFormat";

export const SPARK_WIDTH = 160;
export const SPARK_HEIGHT = 34;

export interface SparklineShape {
  /** "x,y" pairs with one decimal, joined by blanks: the polyline's points. */
  points: string;
  last: { x: number; y: number };
  /** Height of the target line, when a target is set. */
  targetY: number | null;
  label: string;
  tooltip: string;
}

const round1 = (v: number) => Math.round(v * 10) / 10;

/** "25.03" for 2025-03. */
export function shortYearMonth(month: string): string {
  return `${month.slice(2, 4)}.${month.slice(5, 7)}`;
}

/** The drawing of a ratio series; none below two points. */
export function sparklineShape(
  series: readonly Pick<RatioPoint, "month" | "ratio">[],
  target: number | null,
): SparklineShape | null {
  const n = series.length;
  if (n < 2) return null;
  const values = series.map((p) => p.ratio);
  if (target !== null) values.push(target);
  const lo = Math.min(...values) - 1;
  const hi = Math.max(...values) + 1;
  const span = hi - lo === 0 ? 1 : hi - lo;
  const yOf = (v: number) => round1(3 + 28 * (1 - (v - lo) / span));
  const coords = series.map((p, i) => ({ x: round1(3 + (i * 154) / (n - 1)), y: yOf(p.ratio) }));
  return {
    points: coords.map((c) => `${c.x},${c.y}`).join(" "),
    last: coords[n - 1],
    targetY: target === null ? null : yOf(target),
    label: `장기재고 비율 최근 ${n}개월 추이`,
    tooltip: series.map((p) => `${shortYearMonth(p.month)} ${oneDecimal(p.ratio)}%`).join("\n"),
  };
}
