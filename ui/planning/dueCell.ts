import { formatDate, isValidDate } from "../core";
import { cellText } from "../import";
import { type CellValue } from "../spreadsheet";

/** Days from the spreadsheet's day zero (1899-12-30, which absorbs its fictitious 1900-02-29) to 1970-01-01. */
const SERIAL_TO_UNIX_DAYS = 25569;
const DAY_MS = 86_400_000;
const DATE_TEXTS = [/^(\d{4})[-./](\d{1,2})[-./](\d{1,2})\.?$/, /^(\d{4})년\s*(\d{1,2})월\s*(\d{1,2})일$/];
/** Date serials of the years 2000 to 2099 have five digits; a time of day may follow. */
const SERIAL_TEXT = /^\d{5}(?:\.\d+)?$/;

export type DueCell = { date: string } | { error: string } | null;

function fromSerial(serial: number): string | null {
  const d = new Date((Math.floor(serial) - SERIAL_TO_UNIX_DAYS) * DAY_MS);
  const year = d.getUTCFullYear();
  // Any number is some day; only this century's days are taken for a due date rather than a typo.
  if (!Number.isFinite(year) || year < 2000 || year > 2099) return null;
  return formatDate(year, d.getUTCMonth() + 1, d.getUTCDate());
}

function fromText(text: string): string | null {
  for (const pattern of DATE_TEXTS) {
    const m = pattern.exec(text);
    if (m === null) continue;
    const [year, month, day] = [Number(m[1]), Number(m[2]), Number(m[3])];
    return isValidDate(year, month, day) ? formatDate(year, month, day) : null;
  }
  return SERIAL_TEXT.test(text) ? fromSerial(Number(text)) : null;
}

/**
 * A due-date cell of a plan table: a date text (2025-04-30, 2025.4.30, 2025/04/30, 2025년 4월 30일) or a
 * spreadsheet date serial, as a number cell or as the text a general-format cell pastes. Null for an empty
 * cell; an error text naming the cell for anything else.
 */
export function readDueCell(value: CellValue | undefined): DueCell {
  const text = cellText(value);
  if (text === "") return null;
  const date = typeof value === "number" ? fromSerial(value) : fromText(text.replace(/\s+/g, ""));
  if (date !== null) return { date };
  return { error: `'${text}'는 기한으로 읽을 수 없음 → 2025-04-30처럼 YYYY-MM-DD로 고쳐 주세요` };
}
