const plainFormat = new Intl.NumberFormat("en-US", { useGrouping: false, maximumFractionDigits: 20 });

/** A number as plain decimal text: no grouping, no exponent ("1e-7" reads 0.0000001). */
export function plainDecimal(n: number): string {
  const s = String(n);
  return /e/i.test(s) && Number.isFinite(n) ? plainFormat.format(n) : s;
}

/** Rounded to 6 decimals, without trailing zeros. */
export function decimal6(n: number): string {
  const r = Number(n.toFixed(6));
  return plainDecimal(r === 0 ? 0 : r);
}
