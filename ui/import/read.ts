import { cellText } from "./extract";
import {
  gridSize,
  hasUsedRange,
  readWorkbookBytes,
  readWorkbookHtml,
  sheetToGrid,
  type Grid,
  type Workbook,
  type Worksheet,
} from "../spreadsheet";
import { checkGridSize, fileTooLarge, MAX_FILE_BYTES, MAX_UNZIPPED_BYTES, unzippedTooLarge } from "./limits";
import {
  decodeText,
  detectDelimiter,
  fixHtmlNumbers,
  htmlTableText,
  isMarkupWithoutTable,
  splitDelimited,
} from "./text";
import { checkDeflated, damagedEntry } from "./inflateCheck";
import { zipEntrySizes } from "./zipEntries";

export interface StockFileRead {
  /** Workbook order. */
  sheetNames: string[];
  /** Sheet name → grid; a null-prototype map, so any sheet name is plain data. */
  grids: Record<string, Grid>;
  source: "file" | "html";
}

const DELIMITED = /\.(csv|txt|tsv)$/;
const NO_TABLE = "표가 없는 HTML 문서입니다.";
const DAMAGED_ZIP = "손상된 엑셀 파일입니다: 파일의 끝부분이 없습니다.";
const DEFLATED = 8;

function checkedGrid(name: string, sheet: Worksheet | undefined): Grid {
  if (!hasUsedRange(sheet)) return [];
  const { rows, columns } = gridSize(sheet);
  checkGridSize(name, rows, columns);
  return sheetToGrid(sheet);
}

function gridsOf(book: Workbook): { sheetNames: string[]; grids: Record<string, Grid> } {
  const grids: Record<string, Grid> = Object.create(null);
  const sheetNames = [...book.SheetNames];
  for (const name of sheetNames) grids[name] = checkedGrid(name, book.Sheets[name]);
  return { sheetNames, grids };
}

function asError(e: unknown): Error {
  if (e instanceof Error && e.message) return e;
  const text = typeof e === "string" ? e : e instanceof Error ? e.name : String(e);
  return new Error(text || "알 수 없는 오류");
}

// As loosely as the library itself tells an archive, so that every file it reads as one is checked first.
function isZip(bytes: Uint8Array): boolean {
  return bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] < 0x09 && bytes[3] < 0x09;
}

// A workbook is a zip archive whose few kilobytes may unzip to gigabytes; the archive's own directory tells
// before anything is inflated.
function refuseZipBomb(bytes: Uint8Array): void {
  if (!isZip(bytes)) return;
  // The library can loop forever on an archive cut short before its directory.
  const entries = zipEntrySizes(bytes);
  if (entries === null) throw new Error(DAMAGED_ZIP);
  for (const entry of entries) {
    if (entry.size > MAX_UNZIPPED_BYTES) throw unzippedTooLarge(entry.name);
  }
  for (const entry of entries) {
    if (entry.dataAt < 0) throw damagedEntry(entry.name);
    if (entry.method !== DEFLATED) continue;
    checkDeflated(bytes.subarray(entry.dataAt, entry.dataAt + entry.compressedSize), entry.name);
  }
}

/**
 * Reads a stock file into grids per sheet. Fails only with an Error carrying the reader's message, which the
 * upload page shows after "파일을 읽을 수 없습니다: ".
 */
export function readStockFile(fileName: string, bytes: Uint8Array): StockFileRead {
  if (bytes.length === 0) throw new Error("빈 파일입니다.");
  if (bytes.length > MAX_FILE_BYTES) throw fileTooLarge(bytes.length);
  try {
    if (DELIMITED.test(fileName.toLowerCase())) {
      const text = decodeText(bytes);
      const grids: Record<string, Grid> = Object.create(null);
      grids.Sheet1 = splitDelimited(text, detectDelimiter(text));
      return { sheetNames: ["Sheet1"], grids, source: "file" };
    }
    if (isMarkupWithoutTable(bytes)) throw new Error(NO_TABLE);
    const html = htmlTableText(bytes);
    if (html !== null) return { ...gridsOf(readWorkbookHtml(fixHtmlNumbers(html))), source: "html" };
    refuseZipBomb(bytes);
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
  const grid = first === undefined ? [] : checkedGrid(first, book.Sheets[first]);
  let end = grid.length;
  while (end > 0 && grid[end - 1].every((c) => cellText(c) === "")) end--;
  grid.length = end;
  return end > 0 ? grid : null;
}
