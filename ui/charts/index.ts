// The drawing code is fetched when a chart first shows, so that the first screen does not wait for it.
import { createElement, lazy, Suspense, type ComponentProps, type ReactNode } from "react";

import { TREND_HEIGHT, WATERFALL_HEIGHT } from "./sizes";

export { heatShade } from "./heat";
export { copyImageAction, context2d } from "./png";
export type { ImageToast, SaveFile } from "./png";
export { IMAGE_COLORS, IMAGE_FAMILY } from "./style";
export { trendChart } from "./trend";
export type { TrendBucket, TrendInput, TrendPick, TrendPoint } from "./trend";
export type { WaterfallInput, WaterfallStep } from "./waterfall";

const LazyTrend = lazy(() => import("./chartViews").then((m) => ({ default: m.TrendChart })));
const LazyWaterfall = lazy(() => import("./chartViews").then((m) => ({ default: m.WaterfallChart })));

function slot(height: number, chart: ReactNode) {
  return createElement(
    Suspense,
    { fallback: createElement("div", { className: "chart-loading", style: { minHeight: height } }) },
    chart,
  );
}

export function TrendChart(props: ComponentProps<typeof LazyTrend>) {
  return slot(TREND_HEIGHT, createElement(LazyTrend, props));
}

export function WaterfallChart(props: ComponentProps<typeof LazyWaterfall>) {
  return slot(WATERFALL_HEIGHT, createElement(LazyWaterfall, props));
}
