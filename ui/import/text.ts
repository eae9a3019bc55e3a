import { MAX_COLUMNS, MAX_ROWS, tooManyColumns, tooManyRows } from "./limits";

const EUC_KR_NAMES = new Set(["euc-kr", "ks_c_5601-1987", "cp949", "ms949", "x-windows-949"]);

function decodeEucKr(bytes: Uint8Array): string {
  return new TextDecoder("euc-kr").decode(bytes);
}

/**
 * UTF-8 when the bytes are valid UTF-8, else the Korean code page 949. A spreadsheet's "Unicode text" export
 * is UTF-16 with a byte-order mark, which would otherwise come out as code-page garbage.
 */
export function decodeText(bytes: Uint8Array): string {
  if (bytes.length >= 2) {
    if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder("utf-16le").decode(bytes);
    if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder("utf-16be").decode(bytes);
  }
  let text: string;
  try {
    text = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch {
    return decodeEucKr(bytes);
  }
  return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}

const SNIFF_BYTES = 65536;

function latin1(bytes: Uint8Array): string {
  let out = "";
  for (let i = 0; i < bytes.length; i += 8192) {
    out += String.fromCharCode(...bytes.subarray(i, Math.min(bytes.length, i + 8192)));
  }
  return out;
}

/** The text of a file that is really an HTML table (as many inventory systems save ".xls"), or null. */
export function htmlTableText(bytes: Uint8Array): string | null {
  let head = bytes.subarray(0, SNIFF_BYTES);
  // A UTF-8 byte-order mark is a zero-width blank in front of the markup.
  if (head[0] === 0xef && head[1] === 0xbb && head[2] === 0xbf) head = head.subarray(3);
  const sniff = latin1(head).trimStart().toLowerCase();
  if (!sniff.startsWith("<") || !sniff.includes("<table")) return null;
  if (sniff.includes("<workbook") || sniff.includes('progid="excel.sheet"')) return null;
  const charset = /charset\s*=\s*["']?([a-z0-9_-]+)/.exec(sniff);
  if (charset && EUC_KR_NAMES.has(charset[1])) return decodeEucKr(bytes);
  return decodeText(bytes);
}

function containsTableTag(bytes: Uint8Array): boolean {
  const tag = [0x74, 0x61, 0x62, 0x6c, 0x65]; // "table", compared in lower case
  for (let i = bytes.indexOf(0x3c); i >= 0; i = bytes.indexOf(0x3c, i + 1)) {
    let k = 0;
    while (k < tag.length && (bytes[i + 1 + k] | 0x20) === tag[k]) k++;
    if (k === tag.length) return true;
  }
  return false;
}

/**
 * True for a web page without any table: no stock list can be in it, and the spreadsheet reader would spend
 * seconds on deeply nested markup before it says so.
 */
export function isMarkupWithoutTable(bytes: Uint8Array): boolean {
  let head = bytes.subarray(0, SNIFF_BYTES);
  if (head[0] === 0xef && head[1] === 0xbb && head[2] === 0xbf) head = head.subarray(3);
  const sniff = latin1(head).trimStart().toLowerCase();
  if (!sniff.startsWith("<") || sniff.startsWith("<?xml") || sniff.includes("<workbook")) return false;
  return !containsTableTag(bytes);
}

const PLAIN_NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?$/i;

/** True when the text is a decimal number with optional sign and exponent, nothing else. */
export function isPlainNumber(text: string): boolean {
  return PLAIN_NUMBER.test(text);
}

const X_NUM_AT = /x:num/gi;
const X_NUM = /x:num\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]*))/i;
const CELL_START = /^<t[dh]\b/i;

/**
 * Cells that show a rounded number but carry the exact one in x:num get the exact one as their content,
 * so that imported totals match the spreadsheet's SUM. Only cells that carry x:num are looked at; a large
 * export has hundreds of thousands of cells.
 */
export function fixHtmlNumbers(html: string): string {
  const out: string[] = [];
  let copied = 0;
  X_NUM_AT.lastIndex = 0;
  for (let m = X_NUM_AT.exec(html); m; m = X_NUM_AT.exec(html)) {
    const at = m.index;
    if (at < copied) continue;
    const open = html.lastIndexOf("<", at);
    const close = html.indexOf(">", at);
    if (open < copied || close < 0 || html.lastIndexOf(">", at) > open) continue;
    const startTag = html.slice(open, close + 1);
    if (!CELL_START.test(startTag)) continue;
    const value = exactValue(startTag);
    if (value === null) continue;
    const name = startTag.slice(1, 3).toLowerCase();
    const end = findEndTag(html, name, close + 1);
    if (end < 0) continue;
    out.push(html.slice(copied, close + 1), value);
    copied = end;
    X_NUM_AT.lastIndex = end;
  }
  if (copied === 0) return html;
  out.push(html.slice(copied));
  return out.join("");
}

function exactValue(startTag: string): string | null {
  const m = X_NUM.exec(startTag);
  if (!m) return null;
  const value = (m[1] ?? m[2] ?? m[3] ?? "").trim();
  if (value === "" || !isPlainNumber(value) || !Number.isFinite(Number(value))) return null;
  return value;
}

/** Index of the nearest end tag of the cell ("</td", any case, optional blanks, ">"), or −1. */
function findEndTag(html: string, name: string, from: number): number {
  const re = name === "td" ? END_TD : END_TH;
  re.lastIndex = from;
  const m = re.exec(html);
  return m ? m.index : -1;
}

const END_TD = /<\/td\s*>/gi;
const END_TH = /<\/th\s*>/gi;

export type Delimiter = "\t" | ";" | ",";

export function detectDelimiter(text: string): Delimiter {
  let tabs = 0;
  let commas = 0;
  let semicolons = 0;
  let lines = 0;
  for (let i = 0; i < text.length; i++) {
    const ch = text.charCodeAt(i);
    if (ch === 10) {
      if (++lines >= 10) break;
    } else if (ch === 9) tabs++;
    else if (ch === 44) commas++;
    else if (ch === 59) semicolons++;
  }
  if (tabs > 0 && tabs >= commas && tabs >= semicolons) return "\t";
  if (semicolons > commas) return ";";
  return ",";
}

const QUOTE = 34;
const LF = 10;
const CR = 13;

/**
 * Quoted fields may hold delimiters, line breaks and doubled quotes. A line of blanks becomes an empty row so
 * that row numbers keep matching the lines of the text. Fields are not trimmed; every cell is text.
 */
export function splitDelimited(text: string, delimiter: string): string[][] {
  const rows: string[][] = [];
  const d = delimiter.charCodeAt(0);
  const n = text.length;
  let row: string[] = [];
  let field = "";
  let i = 0;

  const finishRow = () => {
    row.push(field);
    field = "";
    let blank = true;
    for (const f of row) {
      if (f.trim() !== "") {
        blank = false;
        break;
      }
    }
    rows.push(blank ? [] : row);
    if (rows.length > MAX_ROWS) throw tooManyRows();
    row = [];
  };

  while (i < n) {
    const ch = text.charCodeAt(i);
    if (ch === QUOTE && field === "") {
      // Quoted part: runs to the next single quote; a doubled quote is one quote character.
      i++;
      for (;;) {
        const q = text.indexOf('"', i);
        if (q < 0) {
          field += text.slice(i);
          i = n;
          break;
        }
        field += text.slice(i, q);
        if (text.charCodeAt(q + 1) === QUOTE) {
          field += '"';
          i = q + 2;
        } else {
          i = q + 1;
          break;
        }
      }
      continue;
    }
    if (ch === d) {
      // One line of millions of fields would take the window's memory before anything else fails.
      if (row.length + 1 >= MAX_COLUMNS) throw tooManyColumns();
      row.push(field);
      field = "";
      i++;
      continue;
    }
    if (ch === LF || ch === CR) {
      finishRow();
      i += ch === CR && text.charCodeAt(i + 1) === LF ? 2 : 1;
      continue;
    }
    let j = i + 1;
    while (j < n) {
      const c = text.charCodeAt(j);
      if (c === d || c === LF || c === CR) break;
      j++;
    }
    field += text.slice(i, j);
    i = j;
  }
  finishRow();
  while (rows.length > 0 && rows[rows.length - 1].length === 0) rows.pop();
  return rows;
}
