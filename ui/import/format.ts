// Number texts for import notes. Display figures follow the program's number format: decimal rounding half
// away from zero on 15 significant digits, Korean digit grouping, trailing zeros dropped.

const formatters = new Map<number, Intl.NumberFormat>();

function formatter(decimals: number): Intl.NumberFormat {
  let f = formatters.get(decimals);
  if (!f) {
    f = new Intl.NumberFormat("ko-KR", { minimumFractionDigits: 0, maximumFractionDigits: decimals });
    formatters.set(decimals, f);
  }
  return f;
}

/** A figure as the interface shows it, with at most `decimals` decimals. */
export function displayNumber(value: number, decimals: number): string {
  if (!Number.isFinite(value)) return String(value);
  const digits = Math.abs(value).toPrecision(15);
  if (digits.includes("e")) return formatter(decimals).format(value);
  // Shifting through the decimal text keeps 1.005 at 1.005 instead of 1.00499999….
  const shifted = Math.round(Number(`${digits}e${decimals}`));
  const rounded = Number(`${shifted}e-${decimals}`);
  return formatter(decimals).format(value < 0 ? -rounded : rounded);
}
