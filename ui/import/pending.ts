import { currentMonth, formatDate, isValidDate, monthEndDate, todayDate, type ImportSource } from "../core";
import { detectHeader, type ColumnMapping } from "./columns";
import type { Grid } from "../spreadsheet";

/** An upload read but not yet saved, as the upload preview shows and corrects it. */
export interface PendingUpload {
  fileName: string;
  sheetNames: string[];
  grids: Record<string, Grid>;
  sheet: string;
  /** 0-based index of the header row in the sheet's grid. */
  headerRow: number;
  mapping: ColumnMapping;
  month: string;
  baseDate: string;
  skipNonPositive: boolean;
  /** Spreadsheet row numbers (1-based) the user took in although the import would exclude them. */
  forceInclude: number[];
  source: ImportSource;
}

const FULL_DATE = /20(\d\d)[-._년\s]?(\d{1,2})[-._월\s]?(\d{1,2})/;
const SIX_DIGITS = /(?:^|\D)(\d{6})(?!\d)/;
const YEAR_MONTH = /20(\d\d)[-._년\s]?(\d{1,2})월?/;

function dateOf(year: number, month: number, day: number): string | null {
  return isValidDate(year, month, day) ? formatDate(year, month, day) : null;
}

/** A date written in a file name (2025-03-15, 20250315, 250315, 2025-03), or null. */
export function dateFromFileName(fileName: string): string | null {
  const name = fileName ?? "";
  const full = FULL_DATE.exec(name);
  if (full) {
    const date = dateOf(2000 + Number(full[1]), Number(full[2]), Number(full[3]));
    if (date) return date;
  }
  const six = SIX_DIGITS.exec(name);
  if (six) {
    const d = six[1];
    const date = dateOf(2000 + Number(d.slice(0, 2)), Number(d.slice(2, 4)), Number(d.slice(4, 6)));
    if (date) return date;
  }
  const ym = YEAR_MONTH.exec(name);
  if (ym) {
    const month = Number(ym[2]);
    if (month >= 1 && month <= 12) return formatDate(2000 + Number(ym[1]), month, 1);
  }
  return null;
}

/**
 * A date from the file name when it lies in the month and is not its first day (a first-of-month date usually
 * names the month, not the count day); else today in the current month; else the month's last day.
 */
export function defaultBaseDate(month: string, fileName: string): string {
  const fromName = dateFromFileName(fileName);
  if (fromName && fromName.slice(0, 7) === month && !fromName.endsWith("-01")) return fromName;
  if (month === currentMonth()) return todayDate();
  return monthEndDate(month);
}

function hasOwn(map: object, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(map, key);
}

export function newPendingUpload(
  fileName: string,
  sheetNames: readonly string[],
  grids: Readonly<Record<string, Grid>>,
  month: string,
  source: ImportSource,
): PendingUpload {
  let sheet = sheetNames[0] ?? "";
  let most = -1;
  for (const name of sheetNames) {
    const rows = hasOwn(grids, name) ? grids[name].length : 0;
    if (rows > most) {
      most = rows;
      sheet = name;
    }
  }
  const grid = hasOwn(grids, sheet) ? grids[sheet] : [];
  const { headerRow, mapping } = detectHeader(grid);
  return {
    fileName,
    sheetNames: [...sheetNames],
    grids: grids as Record<string, Grid>,
    sheet,
    headerRow,
    mapping,
    month,
    baseDate: defaultBaseDate(month, fileName),
    skipNonPositive: true,
    forceInclude: [],
    source,
  };
}
