/** The accent blue that shades the movement matrix. */
const HEAT_RGB = "29, 78, 216";

/**
 * A cell's background for the share of the largest quantity it holds: nothing for an empty cell, then
 * from a faint tint up to a shade under which dark text stays readable.
 */
export function heatShade(value: number, max: number): string | undefined {
  if (!(max > 1e-9) || !(Math.abs(value) > 1e-9)) return undefined;
  const share = Math.min(1, Math.abs(value) / max);
  return `rgba(${HEAT_RGB}, ${(0.06 + 0.34 * share).toFixed(3)})`;
}
