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

/** A number as plain decimal text: no grouping, no exponent (1e-7 gives 0.0000001). */
export function plainNumber(value: number): string {
  const text = String(value);
  if (!text.includes("e")) return text;
  const [mantissa, expText] = text.split("e");
  const exp = Number(expText);
  const negative = mantissa.startsWith("-");
  const [intPart, fracPart = ""] = (negative ? mantissa.slice(1) : mantissa).split(".");
  const digits = intPart + fracPart;
  const point = intPart.length + exp;
  let out: string;
  if (point <= 0) out = `0.${"0".repeat(-point)}${digits}`;
  else if (point >= digits.length) out = digits + "0".repeat(point - digits.length);
  else out = `${digits.slice(0, point)}.${digits.slice(point)}`;
  return negative ? `-${out}` : out;
}
