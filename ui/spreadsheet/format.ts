import type { ExportCellValue, ExportColumn, ExportColumnKind } from "./exportTypes";

const numberFormats = new Map<number, Intl.NumberFormat>();

function koNumberFormat(decimals: number): Intl.NumberFormat {
  let format = numberFormats.get(decimals);
  if (format === undefined) {
    format = new Intl.NumberFormat("ko-KR", { maximumFractionDigits: decimals, minimumFractionDigits: 0 });
    numberFormats.set(decimals, format);
  }
  return format;
}

/**
 * Rounds |value| to `decimals` places on its 15-significant-digit decimal text, so 1.005 rounds to 1.01
 * although its binary value lies just below. Halves go up in magnitude when `halfUp` is set, else towards
 * zero (which, with the sign applied afterwards, is "halves towards +infinity" for negatives).
 * Returns null for texts in exponent form, which are left unrounded unless `tiny` asks to round small ones.
 */
function roundMagnitude(abs: number, decimals: number, halfUp: boolean, tiny = false): number | null {
  let text = abs.toPrecision(15);
  if (text.includes("e")) {
    if (!tiny || abs >= 1) return null;
    text = abs.toFixed(20);
  }
  const [intPart, fracPart = ""] = text.split(".");
  const digits = intPart + fracPart.padEnd(decimals + 1, "0");
  const keep = intPart.length + decimals;
  const kept = digits.slice(0, keep);
  const next = digits.charCodeAt(keep) - 48;
  const rest = digits.slice(keep + 1);
  const roundUp = next > 5 || (next === 5 && (halfUp || /[1-9]/.test(rest)));
  let integer = BigInt(kept === "" ? "0" : kept);
  if (roundUp) integer += 1n;
  return Number(integer) / 10 ** decimals;
}

/** Rounds half away from zero on the decimal digits; exponent-form magnitudes stay unrounded. */
export function roundHalfAway(value: number, decimals: number): number {
  if (!Number.isFinite(value)) return value;
  const rounded = roundMagnitude(Math.abs(value), decimals, true);
  if (rounded === null) return value;
  return value < 0 || Object.is(value, -0) ? -rounded : rounded;
}

/** Rounds with halves towards positive infinity (the spreadsheet paste form). */
export function roundHalfCeil(value: number, decimals: number): number {
  if (!Number.isFinite(value)) return value;
  const rounded = roundMagnitude(Math.abs(value), decimals, value >= 0, true);
  if (rounded === null) return value;
  return value < 0 ? -rounded || 0 : rounded;
}

/** Writes a number as a plain decimal, without exponent and without thousands separators. */
export function plainNumber(value: number): string {
  if (!Number.isFinite(value)) return String(value);
  const text = String(value);
  if (!text.includes("e")) return text;
  return value.toLocaleString("en-US", { useGrouping: false, maximumFractionDigits: 20 });
}

/**
 * A stored kilogram quantity in the display unit. Every quantity that reaches the screen, a copy or a
 * workbook in the display unit passes here; the stored figures stay in kilograms.
 */
export function qtyInUnit(kg: number, unit: "kg" | "t"): number {
  return unit === "t" ? kg * 0.001 : kg;
}

/** A cell's value as the screen, the copy and the workbook give it: in its column's unit. */
export function shownValue(value: ExportCellValue, column: Pick<ExportColumn, "unit">): ExportCellValue {
  return column.unit !== undefined && typeof value === "number" ? qtyInUnit(value, column.unit) : value;
}

export type TermSign = "+" | "\u2212";

/**
 * A term of a sum shown with its operator: a term that goes against its operator (a negative amount
 * added) is shown with the other operator and its magnitude, so it reads "−10", never "+-10".
 */
export function signedTerm(sign: TermSign, value: number): { sign: TermSign; value: number } {
  if (value >= 0) return { sign, value };
  return { sign: sign === "+" ? "\u2212" : "+", value: -value };
}

export function formatNumber(value: number, decimals: number): string {
  if (!Number.isFinite(value)) return koNumberFormat(decimals).format(value);
  return koNumberFormat(decimals).format(roundHalfAway(value, decimals));
}

export function isEmptyCell(value: ExportCellValue): value is null | undefined | "" {
  return value === undefined || value === null || value === "";
}

export function formatCell(value: ExportCellValue, kind: ExportColumnKind, decimals: number): string {
  if (isEmptyCell(value)) return "";
  if (typeof value === "string") return value;
  switch (kind) {
    case "number":
      return formatNumber(value, decimals);
    case "delta":
      if (Math.abs(value) < 1e-9) return "-";
      return (value > 0 ? "▲" : "▼") + formatNumber(Math.abs(value), decimals);
    case "percent":
      return (value * 100).toFixed(1) + "%";
    case "deltaPercent":
      if (Math.abs(value) < 1e-9) return "0.0%";
      return (value > 0 ? "+" : "") + (value * 100).toFixed(1) + "%";
    case "text":
      return String(value);
  }
}

/** Tiny leftovers of a subtraction (1e-7) count as whole, so they must be rounded, not skipped. */
function isWholeAtSixDecimals(value: number): boolean {
  if (!Number.isFinite(value)) return false;
  const rounded = roundMagnitude(Math.abs(value), 6, true, true);
  // Only magnitudes of 1e15 and more stay unrounded, and at 15 significant digits they have no fraction.
  return rounded === null || Number.isInteger(rounded);
}

/** Spreadsheet number format of a cell; whole values drop the optional decimals. */
export function excelNumberFormat(kind: ExportColumnKind, decimals: number, value?: number | null): string {
  const whole = value === undefined || value === null || isWholeAtSixDecimals(value);
  const suffix = decimals > 0 && !whole ? "." + "#".repeat(decimals) : "";
  switch (kind) {
    case "number":
      return "#,##0" + suffix;
    case "delta":
      return `#,##0${suffix};-#,##0${suffix};0`;
    case "percent":
    case "deltaPercent":
      return "0.0%";
    case "text":
      return "@";
  }
}
