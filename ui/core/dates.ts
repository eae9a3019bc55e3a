import { now } from "./clock";
import type { AgeMethod } from "./types";

export interface DateParts {
  year: number;
  month: number;
  day: number;
}

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

export function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

export function isValidDate(year: number, month: number, day: number): boolean {
  return (
    Number.isInteger(year) &&
    Number.isInteger(month) &&
    Number.isInteger(day) &&
    month >= 1 &&
    month <= 12 &&
    day >= 1 &&
    day <= daysInMonth(year, month)
  );
}

const DATE_RE = /^(\d{4})-(\d{2})-(\d{2})$/;

export function parseDate(text: string | null | undefined): DateParts | null {
  if (!text) return null;
  const m = DATE_RE.exec(text.trim());
  if (!m) return null;
  const year = Number(m[1]);
  const month = Number(m[2]);
  const day = Number(m[3]);
  return isValidDate(year, month, day) ? { year, month, day } : null;
}

function pad2(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

export function formatDate(year: number, month: number, day: number): string {
  return `${year}-${pad2(month)}-${pad2(day)}`;
}

function isDigit(code: number): boolean {
  return code >= 48 && code <= 57;
}

/** The receipt date in a Lot number's first six characters read as YYMMDD (years 2000–2099). */
export function lotDateParts(lot: string | null | undefined): DateParts | null {
  const t = (lot ?? "").trim();
  if (t.length < 6) return null;
  for (let i = 0; i < 6; i++) if (!isDigit(t.charCodeAt(i))) return null;
  const year = 2000 + (t.charCodeAt(0) - 48) * 10 + (t.charCodeAt(1) - 48);
  const month = (t.charCodeAt(2) - 48) * 10 + (t.charCodeAt(3) - 48);
  const day = (t.charCodeAt(4) - 48) * 10 + (t.charCodeAt(5) - 48);
  return isValidDate(year, month, day) ? { year, month, day } : null;
}

export function lotReceivedDate(lot: string | null | undefined): string | null {
  const p = lotDateParts(lot);
  return p ? formatDate(p.year, p.month, p.day) : null;
}

/** Whole months from one parsed date to another, never negative. */
export function monthsBetweenParts(from: DateParts, to: DateParts, method: AgeMethod): number {
  let months = (to.year - from.year) * 12 + (to.month - from.month);
  // The last day of a month completes the month even when the receipt day is later (31st → 30th).
  if (method === "fullMonth" && to.day < from.day && to.day !== daysInMonth(to.year, to.month)) months -= 1;
  return months > 0 ? months : 0;
}

export function monthsBetween(
  from: string | null | undefined,
  to: string | null | undefined,
  method: AgeMethod,
): number | null {
  const f = parseDate(from);
  const t = parseDate(to);
  if (!f || !t) return null;
  return monthsBetweenParts(f, t, method);
}

export function todayDate(): string {
  const d = now();
  return formatDate(d.getFullYear(), d.getMonth() + 1, d.getDate());
}

export function currentMonth(): string {
  const d = now();
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}`;
}

const MONTH_RE = /^(\d{4})-(\d{2})$/;

function parseMonth(month: string): { year: number; month: number } | null {
  const m = MONTH_RE.exec((month ?? "").trim());
  if (!m) return null;
  const mm = Number(m[2]);
  return mm >= 1 && mm <= 12 ? { year: Number(m[1]), month: mm } : null;
}

/** Last day of a month (YYYY-MM); an unreadable month gives empty text. */
export function monthEndDate(month: string): string {
  const p = parseMonth(month);
  return p ? formatDate(p.year, p.month, daysInMonth(p.year, p.month)) : "";
}

/** The month before (YYYY-MM); an unreadable month is returned unchanged. */
export function previousMonth(month: string): string {
  const p = parseMonth(month);
  if (!p) return month;
  return p.month === 1 ? `${p.year - 1}-12` : `${p.year}-${pad2(p.month - 1)}`;
}

/** The date n months later (n may be negative), the day clamped to the target month's end. */
export function addMonths(date: string, n: number): string {
  const p = parseDate(date);
  if (!p || !Number.isInteger(n)) return date;
  const total = p.year * 12 + (p.month - 1) + n;
  const year = Math.floor(total / 12);
  const month = total - year * 12 + 1;
  return formatDate(year, month, Math.min(p.day, daysInMonth(year, month)));
}

/** "2025년 3월"; empty text for an empty month. */
export function monthLabel(month: string | null | undefined): string {
  if (!month) return "";
  const [y, m] = month.split("-");
  if (m === undefined) return month;
  return `${y}년 ${Number(m)}월`;
}

/** "3월"; empty text for an empty month. */
export function shortMonthLabel(month: string | null | undefined): string {
  if (!month) return "";
  const m = month.split("-")[1];
  return m === undefined ? month : `${Number(m)}월`;
}
