import { shortMonthLabel } from "../core";
import type { WaterfallInput, WaterfallStep } from "../charts";
import { formatNumber } from "../spreadsheet";
import type { ChangeAnalysis, SheetKind } from "./changeAnalysis";
import { flowValue, type ChangeContext, type ChangeTab } from "./changeTables";
import { FLOW_TEXTS } from "./changeTexts";

export const FLOW_CHART_TITLE = "장기재고 증감 흐름";

const KINDS: readonly SheetKind[] = ["newIn", "increase", "decrease", "gone"];

/**
 * The cards' equation as a bridge, each bar keyed by the tab its card selects. Decreases and gone Lots
 * step down by their figure; a term that is itself negative (an amount can be) steps the other way.
 */
export function flowChartInput(a: ChangeAnalysis, ctx: ChangeContext): WaterfallInput<ChangeTab> {
  const m = ctx.measure;
  const decimals = m === "count" ? 0 : ctx.decimals;
  const base = (month: string | null, key: "prev" | "cur"): WaterfallStep<ChangeTab> => ({
    key: "summary",
    label: `${shortMonthLabel(month)} 장기재고`,
    value: flowValue(a.total, key, m, ctx.unit),
    base: true,
    open: true,
  });
  return {
    title: FLOW_CHART_TITLE,
    steps: [
      base(ctx.cmpMonth, "prev"),
      ...KINDS.map((kind) => ({
        key: kind,
        label: FLOW_TEXTS[kind].label,
        value: FLOW_TEXTS[kind].sign * flowValue(a.total, kind, m, ctx.unit),
        base: false,
        open: a.kinds[kind].length > 0,
      })),
      base(ctx.curMonth, "cur"),
    ],
    format: (v) => formatNumber(v, decimals),
  };
}
