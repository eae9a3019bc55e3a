import { relativeChange, type DisplayUnit, type Measure, type StockSnapshot } from "../core";
import { formatNumber } from "../spreadsheet";
import { effectiveMeasure, measureUnitText, shownMeasureValue } from "../tables";

/** How the dashboard writes figures of the chosen measure. */
export interface MeasureDisplay {
  measure: Measure;
  unit: DisplayUnit;
  decimals: number;
  /** Written after a figure; empty for amounts. */
  unitText: string;
}

export function measureDisplay(
  chosen: Measure,
  curSnap: Pick<StockSnapshot, "hasAmount"> | null,
  decimals: number,
  unit: DisplayUnit,
): MeasureDisplay {
  const measure = effectiveMeasure(chosen, curSnap);
  const unitText = measureUnitText(measure, unit);
  return { measure, unit, decimals: measure === "count" ? 0 : decimals, unitText };
}

/** A figure of the measure as shown: a quantity from kilograms into the display unit. */
export function shown(value: number, d: MeasureDisplay): number {
  return shownMeasureValue(value, d.measure, d.unit);
}

/** A shown figure with its unit text, e.g. "1,234.5 kg" or "12건". */
export function withUnit(value: number, d: MeasureDisplay): string {
  const text = formatNumber(value, d.decimals);
  if (d.unitText === "") return text;
  return d.measure === "count" ? text + d.unitText : `${text} ${d.unitText}`;
}

/** Per-cent and %p figures always show exactly one decimal. */
export function oneDecimal(value: number): string {
  const text = formatNumber(value, 1);
  return text.includes(".") ? text : `${text}.0`;
}

export const MINUS = "−";

export type Direction = "up" | "down";

export type ComparisonLine =
  | { kind: "none"; text: string }
  | { kind: "same"; text: string }
  | { kind: Direction; mark: string; amount: string; relative: string; suffix: string };

/** How a figure compares with the comparison month's figure. */
export function comparisonLine(now: number, then: number | null, decimals: number): ComparisonLine {
  if (then === null) return { kind: "none", text: "비교 대상 없음" };
  const d = now - then;
  if (Math.abs(d) < 1e-9) return { kind: "same", text: "전월 대비 변동 없음" };
  const rel = relativeChange(now, then);
  const relative = rel === null ? "" : ` (${d > 0 ? "+" : MINUS}${oneDecimal(Math.abs(rel) * 100)}%)`;
  return {
    kind: d > 0 ? "up" : "down",
    mark: d > 0 ? "▲" : "▼",
    amount: formatNumber(Math.abs(d), decimals),
    relative,
    suffix: " 전월 대비",
  };
}

export function comparisonText(line: ComparisonLine): string {
  return line.kind === "none" || line.kind === "same"
    ? line.text
    : `${line.mark}${line.amount}${line.relative}${line.suffix}`;
}

export interface RatioNotes {
  /** "전월 23.5% (+1.2%p) · ", when the comparison month has a ratio. */
  previous: string | null;
  /** The target part; null when no target is set. */
  target: { lead: string; verdict: string; met: boolean } | null;
}

export function ratioNotes(now: number, then: number | null, target: number | null): RatioNotes {
  let previous: string | null = null;
  if (then !== null) {
    const d = now - then;
    previous = `전월 ${oneDecimal(then)}% (${d >= 0 ? "+" : MINUS}${oneDecimal(Math.abs(d))}%p) · `;
  }
  if (target === null) return { previous, target: null };
  const lead = `목표 ${target}% `;
  return now > target
    ? { previous, target: { lead, verdict: `초과 +${oneDecimal(now - target)}%p`, met: false } }
    : { previous, target: { lead, verdict: `달성 (${oneDecimal(target - now)}%p 여유)`, met: true } };
}
