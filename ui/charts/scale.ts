/** The smallest of 1, 2, 2.5 or 5 times a power of ten that is at least the value, so ticks read as round figures. */
export function niceStep(raw: number): number {
  if (!(raw > 0) || !Number.isFinite(raw)) return 1;
  const power = 10 ** Math.floor(Math.log10(raw));
  for (const f of [1, 2, 2.5, 5, 10]) if (f * power >= raw - 1e-12 * power) return f * power;
  return 10 * power;
}

/** Four equal steps from 0 that cover the value. */
export function axisTicks(max: number, steps = 4): number[] {
  const step = niceStep(max / steps);
  return Array.from({ length: steps + 1 }, (_, i) => i * step);
}

/** "25.03" for 2025-03. */
export function shortYearMonth(month: string): string {
  return `${month.slice(2, 4)}.${month.slice(5, 7)}`;
}
