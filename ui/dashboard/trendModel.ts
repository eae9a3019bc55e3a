import {
  UNKNOWN_BUCKET_COLOR,
  UNKNOWN_BUCKET_NAME,
  bucketColor,
  type Bucket,
  type OutlookMonth,
} from "../core";
import type { TrendBucket, TrendInput, TrendPoint } from "../charts";
import { shownTallyValue } from "../tables";
import { shown, withUnit, type MeasureDisplay } from "./dashboardFormat";
import type { RatioPoint } from "./ratioSeries";

export const TREND_TITLE = "장기재고 추이와 6개월 전망";

function storedValues(p: RatioPoint, width: number, display: MeasureDisplay): Map<number, number> {
  const { measure } = display;
  const source =
    measure === "qty" ? p.buckets.qty : measure === "count" ? p.buckets.lots() : p.buckets.amount;
  const out = new Map<number, number>();
  for (let b = 0; b < width; b++) if (source[b] !== 0) out.set(b - 1, shown(source[b], display));
  return out;
}

function outlookValues(m: OutlookMonth, display: MeasureDisplay): Map<number, number> {
  const out = new Map<number, number>();
  for (const [b, t] of m.stock) out.set(b, shownTallyValue(t, display.measure, display.unit));
  return out;
}

/**
 * The stored months of the ratio series, then the outlook's months, each with its stock per bucket in
 * the measure (quantities in the display unit) and its long-term ratio.
 */
export function trendInput(
  series: readonly RatioPoint[],
  outlook: readonly OutlookMonth[],
  sortedBuckets: readonly Bucket[],
  target: number | null,
  display: MeasureDisplay,
): TrendInput {
  const width = sortedBuckets.length + 1;
  const points: TrendPoint[] = [
    ...series.map((p) => ({
      month: p.month,
      values: storedValues(p, width, display),
      ratio: p.ratio,
      outlook: false,
    })),
    ...outlook.map((m) => ({
      month: m.month,
      values: outlookValues(m, display),
      ratio: m.ratio,
      outlook: true,
    })),
  ];
  const buckets: TrendBucket[] = sortedBuckets.map((b, index) => ({
    index,
    name: b.name,
    color: bucketColor(sortedBuckets, index),
  }));
  if (points.some((p) => (p.values.get(-1) ?? 0) !== 0))
    buckets.unshift({ index: -1, name: UNKNOWN_BUCKET_NAME, color: UNKNOWN_BUCKET_COLOR });
  return { title: TREND_TITLE, points, buckets, target, format: (v) => withUnit(v, display) };
}
