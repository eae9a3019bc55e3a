import { cellText } from "./extract";
import {
  hasUsedRange,
  readWorkbookBytes,
  readWorkbookHtml,
  sheetToGrid,
  type Grid,
  type Workbook,
} from "../spreadsheet";
import { decodeText, detectDelimiter, fixHtmlNumbers, htmlTableText, splitDelimited } from "./text";

export interface StockFileRead {
  /** Workbook order. */
  sheetNames: string[];
  /** Sheet name → grid; a null-prototype map, so any sheet name is plain data. */
  grids: Record<string, Grid>;
  source: "file" | "html";
}

const DELIMITED = /\.(csv|txt|tsv)$/;

function gridsOf(book: Workbook): { sheetNames: string[]; grids: Record<string, Grid> } {
  const grids: Record<string, Grid> = Object.create(null);
  const sheetNames = [...book.SheetNames];
  for (const name of sheetNames) {
    const sheet = book.Sheets[name];
    grids[name] = hasUsedRange(sheet) ? sheetToGrid(sheet) : [];
  }
  return { sheetNames, grids };
}

function asError(e: unknown): Error {
  if (e instanceof Error && e.message) return e;
  const text = typeof e === "string" ? e : e instanceof Error ? e.name : String(e);
  return new Error(text || "알 수 없는 오류");
}

/**
 * Reads a stock file into grids per sheet. Fails only with an Error carrying the reader's message, which the
 * upload page shows after "파일을 읽을 수 없습니다: ".
 */
export function readStockFile(fileName: string, bytes: Uint8Array): StockFileRead {
  if (bytes.length === 0) throw new Error("빈 파일입니다.");
  try {
    if (DELIMITED.test(fileName.toLowerCase())) {
      const text = decodeText(bytes);
      const grids: Record<string, Grid> = Object.create(null);
      grids.Sheet1 = splitDelimited(text, detectDelimiter(text));
      return { sheetNames: ["Sheet1"], grids, source: "file" };
    }
    const html = htmlTableText(bytes);
    if (html !== null) return { ...gridsOf(readWorkbookHtml(fixHtmlNumbers(html))), source: "html" };
    return { ...gridsOf(readWorkbookBytes(bytes)), source: "file" };
  } catch (e) {
    throw asError(e);
  }
}

/**
 * The first table of a clipboard HTML flavour, with the spreadsheet's exact values, or null when the text
 * holds no table. An HTML text with an incomplete table fails with the reader's message.
 */
export function readPastedHtml(html: string): Grid | null {
  if (!/<table/i.test(html)) return null;
  let book: Workbook;
  try {
    book = readWorkbookHtml(fixHtmlNumbers(html));
  } catch (e) {
    throw asError(e);
  }
  const first = book.SheetNames[0];
  const grid = first === undefined ? [] : sheetToGrid(book.Sheets[first]);
  let end = grid.length;
  while (end > 0 && grid[end - 1].every((c) => cellText(c) === "")) end--;
  grid.length = end;
  return end > 0 ? grid : null;
}
