import { useMemo } from "react";
import { ChartView } from "./ChartView";
import type { ImageToast, SaveFile } from "./png";
import { trendChart, type TrendInput, type TrendPick } from "./trend";
import { waterfallChart, type WaterfallInput } from "./waterfall";

interface ChartProps<I, P> {
  input: I;
  imageName: string;
  saveFile: SaveFile;
  toast: ImageToast;
  onPick?: (value: P) => void;
  note?: string;
}

export function TrendChart({ input, ...rest }: ChartProps<TrendInput, TrendPick>) {
  const model = useMemo(() => trendChart(input), [input]);
  return <ChartView model={model} {...rest} />;
}

export function WaterfallChart({ input, ...rest }: ChartProps<WaterfallInput<string>, string>) {
  const model = useMemo(() => waterfallChart(input), [input]);
  return <ChartView model={model} {...rest} />;
}
