import { cellText, detectDelimiter, readPastedHtml, readStockFile, splitDelimited } from "../import";
import { type Grid, columnLetters } from "../spreadsheet";
import { detectPlanHeader, mappingUsable } from "./planTable";

export const NO_TABLE_MESSAGE = "표를 찾지 못했습니다. 제목 행(품명·Lot·처리 계획)을 포함해 복사해 주세요.";
export const PLAN_FILE_ACCEPT = ".xlsx,.xls,.xlsm,.csv,.txt";

/** A grid worth loading has a header and at least one line. */
export const isLoadable = (grid: Grid | null): grid is Grid => grid !== null && grid.length >= 2;

export function gridFromText(text: string): Grid | null {
  if (text.trim() === "") return null;
  return splitDelimited(text, detectDelimiter(text));
}

/** The clipboard's HTML flavour first (exact cell values); a broken HTML table counts as none. */
export function gridFromPaste(html: string, text: string): Grid | null {
  let grid: Grid | null = null;
  if (html !== "") {
    try {
      grid = readPastedHtml(html);
    } catch {
      grid = null;
    }
  }
  return grid ?? gridFromText(text);
}

/**
 * The sheet with the most rows, the first of equal ones, among the sheets whose header gives a usable
 * mapping; only when none does, among all sheets. Without that preference a form of up to three Lots would
 * load its five-line guide sheet instead of its Lot list. Read failures propagate with their message.
 */
export function gridFromFile(fileName: string, bytes: Uint8Array): Grid | null {
  const read = readStockFile(fileName, bytes);
  const grids = read.sheetNames.map((name) => read.grids[name]);
  const usable = grids.filter((g) => mappingUsable(detectPlanHeader(g).mapping));
  let best: Grid | null = null;
  for (const grid of usable.length > 0 ? usable : grids)
    if (best === null || grid.length > best.length) best = grid;
  return best;
}

export interface ColumnOption {
  value: number;
  label: string;
}

/** One option per column seen in the header row and the rows just below it. */
export function columnOptions(grid: Grid, headerRow: number): ColumnOption[] {
  let width = 0;
  for (const row of grid.slice(headerRow, headerRow + 10)) width = Math.max(width, row.length);
  const header = grid[headerRow] ?? [];
  return Array.from({ length: width }, (_, c) => {
    const title = cellText(header[c]);
    return { value: c, label: `${columnLetters(c)}열: ${title === "" ? "(빈 제목)" : title}` };
  });
}
