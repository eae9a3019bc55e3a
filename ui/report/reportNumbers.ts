import type { ReportSettings } from "../core";
import { roundHalfAway } from "../spreadsheet";

export type ReportUnit = ReportSettings["unit"];

const DIVISOR: Readonly<Record<ReportUnit, number>> = { t: 1000, kg: 1 };
const UNIT_NAME: Readonly<Record<ReportUnit, string>> = { t: "톤", kg: "kg" };

export function unitDivisor(unit: ReportUnit): number {
  return DIVISOR[unit];
}

export function unitName(unit: ReportUnit): string {
  return UNIT_NAME[unit];
}

/**
 * Kilograms of a quantity in the display unit. Dividing by 0.001 leaves binary noise (1,000.5 kg read
 * back as 1000.4999…), which would flip roundings; 15 significant digits give back the stored figure.
 */
export function kilograms(qty: number, qtyScale: number): number {
  if (qtyScale === 1) return qty;
  return Number((qty / qtyScale).toPrecision(15));
}

const fixedFormats = new Map<number, Intl.NumberFormat>();

function fixedFormat(decimals: number): Intl.NumberFormat {
  let format = fixedFormats.get(decimals);
  if (format === undefined) {
    format = new Intl.NumberFormat("ko-KR", {
      minimumFractionDigits: decimals,
      maximumFractionDigits: decimals,
    });
    fixedFormats.set(decimals, format);
  }
  return format;
}

/** A report figure: exactly `decimals` places, halves away from zero, never a negative zero. */
export function reportNumber(kg: number, unit: ReportUnit, decimals: number): string {
  const value = kg / DIVISOR[unit];
  if (Math.abs(value) < 0.5 / 10 ** decimals) return fixedFormat(decimals).format(0);
  return fixedFormat(decimals).format(roundHalfAway(value, decimals));
}

/** The report figure as the number a spreadsheet cell holds: the report unit, not rounded. */
export function reportValue(kg: number, unit: ReportUnit): number {
  return kg / DIVISOR[unit];
}

function wholeText(value: number): string {
  return fixedFormat(0).format(Math.round(value) || 0);
}

/** "1,235KG": whole kilograms, halves upward. */
export function kgText(kg: number): string {
  return `${wholeText(kg)}KG`;
}

/** "약 1,235톤", "약 0.6톤" or "약 641KG". */
export function approxQtyText(kg: number, unit: ReportUnit): string {
  if (unit === "kg") return `약 ${wholeText(kg)}KG`;
  const tonnes = kg / 1000;
  if (tonnes >= 1) return `약 ${wholeText(tonnes)}톤`;
  return `약 ${(Math.round(tonnes * 10) / 10).toFixed(1)}톤`;
}
