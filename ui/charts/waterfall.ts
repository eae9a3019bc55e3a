import { WATERFALL_HEIGHT, WATERFALL_WIDTH } from "./sizes";
import type { ChartModel, ChartTarget, Shape } from "./shapes";
import { CHART_COLORS, CHART_FONTS } from "./style";

/** One bar: a level (`base`, drawn from zero) or a step that adds its signed value to the running level. */
export interface WaterfallStep<K> {
  key: K;
  label: string;
  value: number;
  base: boolean;
  /** Whether the bar leads to Lots; a step without contributions has none to show. */
  open: boolean;
}

export interface WaterfallInput<K> {
  title: string;
  steps: readonly WaterfallStep<K>[];
  format: (value: number) => string;
}

const LEFT = 24;
const RIGHT = WATERFALL_WIDTH - 24;
const TOP = 62;
const BOTTOM = WATERFALL_HEIGHT - 34;
const TINY = 1e-9;

function stepColor(step: { value: number; base: boolean }): string {
  if (step.base) return CHART_COLORS.base;
  if (Math.abs(step.value) < TINY) return CHART_COLORS.grid;
  return step.value >= 0 ? CHART_COLORS.rise : CHART_COLORS.fall;
}

/**
 * The flow of long-term stock as a bridge: each step starts where the one before ended, so a term that
 * turns out negative (an amount can) simply points the other way.
 */
export function waterfallChart<K>(input: WaterfallInput<K>): ChartModel<K> {
  const levels: [number, number][] = [];
  let level = 0;
  for (const s of input.steps) {
    const from = s.base ? 0 : level;
    const to = s.base ? s.value : level + s.value;
    levels.push([from, to]);
    level = to;
  }
  const all = levels.flat();
  const hi = Math.max(0, ...all);
  const lo = Math.min(0, ...all);
  const span = hi - lo < TINY ? 1 : hi - lo;
  const y = (v: number) => BOTTOM - ((BOTTOM - TOP) * (v - lo)) / span;
  const slot = (RIGHT - LEFT) / Math.max(1, input.steps.length);
  const barW = Math.min(64, slot * 0.56);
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
    { kind: "line", points: [LEFT, y(0), RIGHT, y(0)], stroke: CHART_COLORS.grid, width: 1 },
  ];
  const targets: ChartTarget<K>[] = [];
  const columns = input.steps.map((s, i) => {
    const cx = LEFT + slot * (i + 0.5);
    const [from, to] = levels[i];
    const top = y(Math.max(from, to));
    // A zero step still shows a hairline, so the bridge reads without gaps.
    const h = Math.max(1, Math.abs(y(from) - y(to)));
    shapes.push({ kind: "rect", x: cx - barW / 2, y: top, w: barW, h, fill: stepColor(s) });
    if (i + 1 < input.steps.length && !input.steps[i + 1].base) {
      const ny = y(to);
      shapes.push({
        kind: "line",
        points: [cx + barW / 2, ny, cx + slot - barW / 2, ny],
        stroke: CHART_COLORS.grid,
        width: 1,
        dashed: true,
      });
    }
    const sign = s.base || Math.abs(s.value) < TINY ? "" : s.value > 0 ? "+" : "−";
    const text = sign + input.format(Math.abs(s.value));
    shapes.push({
      kind: "text",
      x: cx,
      y: top - 9,
      text,
      font: CHART_FONTS.value,
      color: s.base || Math.abs(s.value) < TINY ? CHART_COLORS.text : stepColor(s),
      align: "center",
    });
    shapes.push({
      kind: "text",
      x: cx,
      y: BOTTOM + 16,
      text: s.label,
      font: CHART_FONTS.label,
      color: CHART_COLORS.text,
      align: "center",
    });
    if (s.open)
      targets.push({ x: cx - barW / 2, y: top, w: barW, h, value: s.key, label: `${s.label} ${text}` });
    return { x: LEFT + slot * i, w: slot, tip: [`${s.label} ${text}`] };
  });
  return {
    width: WATERFALL_WIDTH,
    height: WATERFALL_HEIGHT,
    title: input.title,
    label: input.title,
    shapes,
    targets,
    columns,
  };
}
