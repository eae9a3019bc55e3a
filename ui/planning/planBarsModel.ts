import type { StatusBreakdownEntry } from "../core";
import { formatNumber } from "../spreadsheet";

/** One coloured piece of a stacked plan bar. */
export interface BarSegment {
  id: string;
  color: string;
  /** Width in per cent of the whole bar. */
  width: number;
  tooltip: string;
}

/** Change against the comparison month, shown after a legend chip. */
export interface LegendDelta {
  arrow: "▲" | "▼";
  text: string;
  rise: boolean;
}

const sum = (values: readonly number[]) => values.reduce((a, b) => a + b, 0);

/**
 * Splits a bar into one segment per entry; an all-zero bar divides by 1 so it stays empty
 * instead of producing NaN widths.
 */
export function barSegments(
  entries: readonly StatusBreakdownEntry[],
  pick: (e: StatusBreakdownEntry) => number,
  decimals: number,
): BarSegment[] {
  const total = sum(entries.map(pick)) || 1;
  return entries.map((e) => ({
    id: e.id,
    color: e.color,
    width: (pick(e) / total) * 100,
    tooltip: `${e.name} ${formatNumber(pick(e), decimals)}`,
  }));
}

/** Share of one entry in the current bar as a whole per cent (0 when the bar is empty). */
export function currentShare(entries: readonly StatusBreakdownEntry[], entry: StatusBreakdownEntry): number {
  const total = sum(entries.map((e) => e.cur));
  return total === 0 ? 0 : Math.round((entry.cur / total) * 100);
}

export function legendDelta(entry: StatusBreakdownEntry, decimals: number): LegendDelta | null {
  if (entry.prev === null) return null;
  const d = entry.cur - entry.prev;
  if (Math.abs(d) < 1e-9) return null;
  return { arrow: d > 0 ? "▲" : "▼", text: formatNumber(Math.abs(d), decimals), rise: d > 0 };
}
