// The only module that touches the spreadsheet library; everything else works on grids and these helpers.
import * as XLSX from "@e965/xlsx";

export type Workbook = XLSX.WorkBook;
export type Worksheet = XLSX.WorkSheet;

/** A raw cell value as header detection and row extraction see it. */
export type CellValue = string | number | boolean;
/** Rows of raw cell values; grid row r is spreadsheet row r + 1. */
export type Grid = CellValue[][];

/** A value written into a sheet; null leaves the cell empty. */
export type WriteValue = string | number | null;

export interface CellPos {
  r: number;
  c: number;
}

export interface MergeRange {
  s: CellPos;
  e: CellPos;
}

const READ_OPTIONS: XLSX.ParsingOptions = {
  dense: true,
  cellDates: false,
  // Display texts, HTML renderings and number formats are never used and cost time on large files.
  cellText: false,
  cellHTML: false,
  cellNF: false,
  cellStyles: false,
  // Without it the library swallows its own parse errors and a sheet it cannot read comes back empty.
  WTF: true,
};

export function readWorkbookBytes(bytes: Uint8Array): Workbook {
  return XLSX.read(withoutDamagedProperties(bytes), { ...READ_OPTIONS, type: "array" });
}

const COMPOUND_FILE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const PROPERTY_STREAMS = ["\u0005SummaryInformation", "\u0005DocumentSummaryInformation"];

/** True when every section of a property-set stream holds the properties it counts. */
function propertySetFits(content: Uint8Array): boolean {
  if (content.length < 28) return false;
  const view = new DataView(content.buffer, content.byteOffset, content.byteLength);
  const sets = view.getUint32(24, true);
  if (28 + sets * 20 > content.length) return false;
  for (let k = 0; k < sets; k++) {
    const at = view.getUint32(28 + k * 20 + 16, true);
    if (at + 8 > content.length) return false;
    const size = view.getUint32(at, true);
    const count = view.getUint32(at + 4, true);
    if (size > content.length - at || 8 + count * 8 > size) return false;
  }
  return true;
}

/**
 * An old binary workbook carries document properties that the library always parses; a damaged property
 * count there makes it loop until memory runs out. The properties are never used, so a workbook whose property
 * sets do not fit their streams is read without them.
 */
function withoutDamagedProperties(bytes: Uint8Array): Uint8Array {
  if (COMPOUND_FILE.some((b, i) => bytes[i] !== b)) return bytes;
  const container = XLSX.CFB.read(bytes, { type: "array" });
  let damaged = false;
  for (const name of PROPERTY_STREAMS) {
    const entry = XLSX.CFB.find(container, name) as { content?: ArrayLike<number> } | null;
    if (entry?.content && !propertySetFits(Uint8Array.from(entry.content))) {
      XLSX.CFB.utils.cfb_del(container, name);
      damaged = true;
    }
  }
  return damaged ? new Uint8Array(XLSX.CFB.write(container, { type: "array" }) as ArrayLike<number>) : bytes;
}

/**
 * Every complete table of the text becomes one sheet, in document order. Cells stay text: the reader's own
 * guessing would turn Lot numbers such as 000123 into 123 and texts such as 1-2 into dates.
 */
export function readWorkbookHtml(html: string): Workbook {
  return XLSX.read(html, { ...READ_OPTIONS, type: "string", raw: true });
}

export function hasUsedRange(sheet: Worksheet | undefined): boolean {
  return !!sheet && typeof sheet["!ref"] === "string" && sheet["!ref"] !== "";
}

function errorText(cell: XLSX.CellObject): string {
  if (typeof cell.w === "string" && cell.w !== "") return cell.w;
  const code = typeof cell.v === "number" ? cell.v : -1;
  return ERROR_TEXTS[code] ?? "#ERROR!";
}

const ERROR_TEXTS: Record<number, string> = {
  0x00: "#NULL!",
  0x07: "#DIV/0!",
  0x0f: "#VALUE!",
  0x17: "#REF!",
  0x1d: "#NAME?",
  0x24: "#NUM!",
  0x2a: "#N/A",
  0x2b: "#GETTING_DATA",
};

function rawValue(cell: XLSX.CellObject | undefined): CellValue {
  if (!cell) return "";
  switch (cell.t) {
    case "n":
      return typeof cell.v === "number" ? cell.v : "";
    case "s":
      return typeof cell.v === "string" ? cell.v : "";
    case "b":
      return cell.v === true;
    case "e":
      // An error code is a number internally; as a number it would pass for a quantity.
      return errorText(cell);
    case "d":
      return cell.v instanceof Date ? cell.v.toISOString().slice(0, 10) : String(cell.v ?? "");
    default:
      return "";
  }
}

/**
 * A sheet may declare a range far beyond its cells (A1:XFD1048576 around three cells would make a grid of
 * seventeen billion); the grid ends where the cells end.
 */
function shrinkToCells(range: XLSX.Range, dense: XLSX.CellObject[][]): boolean {
  let lastRow = Math.min(range.e.r, dense.length - 1);
  while (lastRow >= range.s.r && dense[lastRow] === undefined) lastRow--;
  let lastColumn = range.s.c;
  for (let r = range.s.r; r <= lastRow; r++) {
    const row = dense[r] as XLSX.CellObject[] | undefined;
    if (row !== undefined) lastColumn = Math.max(lastColumn, row.length - 1);
  }
  range.e.r = lastRow;
  range.e.c = Math.min(range.e.c, lastColumn);
  return lastRow >= range.s.r && range.e.c >= range.s.c;
}

/** The range the grid spans, or null when the sheet holds no cells. */
function gridRange(sheet: Worksheet | undefined): XLSX.Range | null {
  if (!sheet || !hasUsedRange(sheet)) return null;
  const range = XLSX.utils.decode_range(sheet["!ref"] as string);
  const dense = (sheet as XLSX.DenseWorkSheet)["!data"];
  return dense && !shrinkToCells(range, dense) ? null : range;
}

/** How many rows and columns `sheetToGrid` would build, so that a caller can refuse a grid before it exists. */
export function gridSize(sheet: Worksheet | undefined): { rows: number; columns: number } {
  const range = gridRange(sheet);
  return range === null
    ? { rows: 0, columns: 0 }
    : { rows: range.e.r + 1, columns: range.e.c - range.s.c + 1 };
}

/**
 * Raw values, empty cells as empty text, blank rows kept. Rows start at the sheet's first row whatever the
 * used range says, so that grid row r is spreadsheet row r + 1; columns start at the used range.
 */
export function sheetToGrid(sheet: Worksheet | undefined): Grid {
  const range = gridRange(sheet);
  if (!sheet || range === null) return [];
  const dense = (sheet as XLSX.DenseWorkSheet)["!data"];
  const width = range.e.c - range.s.c + 1;
  const grid: Grid = new Array(range.e.r + 1);
  for (let r = 0; r <= range.e.r; r++) {
    if (r < range.s.r) {
      grid[r] = [];
      continue;
    }
    const row: CellValue[] = new Array(width);
    const src = dense ? dense[r] : undefined;
    for (let c = 0; c < width; c++) {
      const cell = dense
        ? src
          ? src[range.s.c + c]
          : undefined
        : (sheet[XLSX.utils.encode_cell({ r, c: range.s.c + c })] as XLSX.CellObject | undefined);
      row[c] = rawValue(cell);
    }
    grid[r] = row;
  }
  return grid;
}

export function newWorkbook(): Workbook {
  return XLSX.utils.book_new();
}

/** The caller makes the name unique and short enough. */
export function appendSheet(book: Workbook, sheet: Worksheet, name: string): void {
  XLSX.utils.book_append_sheet(book, sheet, name);
}

export function sheetFromRows(rows: WriteValue[][]): Worksheet {
  return XLSX.utils.aoa_to_sheet(rows);
}

/** "A1"-style address of a 0-based row and column. */
export function cellAddress(r: number, c: number): string {
  return XLSX.utils.encode_cell({ r, c });
}

function cellAt(sheet: Worksheet, r: number, c: number): XLSX.CellObject | undefined {
  const dense = (sheet as XLSX.DenseWorkSheet)["!data"];
  if (dense) return dense[r]?.[c];
  return sheet[cellAddress(r, c)] as XLSX.CellObject | undefined;
}

export function isNumericCell(sheet: Worksheet, r: number, c: number): boolean {
  return cellAt(sheet, r, c)?.t === "n";
}

/** Sets the number format code of an existing cell; an empty cell is left alone. */
export function setNumberFormat(sheet: Worksheet, r: number, c: number, format: string): void {
  const cell = cellAt(sheet, r, c);
  if (cell) cell.z = format;
}

export function setMerges(sheet: Worksheet, merges: MergeRange[]): void {
  sheet["!merges"] = merges.map((m) => ({ s: { ...m.s }, e: { ...m.e } }));
}

/** Widths in characters, one per column from the first. */
export function setColumnWidths(sheet: Worksheet, widths: number[]): void {
  sheet["!cols"] = widths.map((wch) => ({ wch }));
}

export function writeXlsx(book: Workbook): Uint8Array {
  const out = XLSX.write(book, { type: "array", bookType: "xlsx", compression: true }) as ArrayBuffer;
  return new Uint8Array(out);
}
