import { NO_LOT, plainDecimal } from "../core";
import type { ImportIssue, ImportIssueKind, ImportReport, ImportSource, StockField, StockRow } from "../core";
import { detectHeader, normalizeHeader, REQUIRED_FIELDS, STOCK_FIELDS, type ColumnMapping } from "./columns";
import { displayNumber } from "./format";
import type { Grid } from "../spreadsheet";
import { isPlainNumber } from "./text";

export const IMPORT_ISSUE_LABELS: Readonly<Record<ImportIssueKind, string>> = {
  excludedNoQty: "제외: 수량 없음/숫자 아님",
  excludedNonPositive: "제외: 수량 0 이하",
  excludedTotal: "제외: 합계/소계 행",
  qtyText: "보정: 수량에 문자 포함 → 숫자만 반영",
  mergedDup: "합산: 같은 품명·창고·Lot 중복 행",
  manyDecimals: "참고: 소수점 3자리 이상 값 (원본 값으로 계산)",
  aboveHeader: "참고: 제목행 위쪽 행",
  otherSheet: "참고: 다른 시트",
};

/** Issue kinds in their display order. */
export const IMPORT_ISSUE_KINDS: readonly ImportIssueKind[] = [
  "excludedNoQty",
  "excludedNonPositive",
  "excludedTotal",
  "qtyText",
  "mergedDup",
  "manyDecimals",
  "aboveHeader",
  "otherSheet",
];

export function isExclusion(kind: ImportIssueKind): boolean {
  return kind.startsWith("excluded");
}

export const DEFAULT_WAREHOUSE = "(창고 미지정)";

export function cellText(value: unknown): string {
  if (typeof value === "string") return value.trim();
  if (typeof value === "number") return plainDecimal(value);
  if (value === null || value === undefined) return "";
  return String(value).trim();
}

function isBlank(value: unknown): boolean {
  if (value === null || value === undefined) return true;
  if (typeof value === "string") return value.trim() === "";
  return false;
}

const COMMAS_AND_BLANKS = /[,\s]/g;
const UNSIGNED_NUMBER = /^(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?$/i;

/**
 * Accounting negatives come as (120) or, from many inventory systems, as 120- with the sign behind; both read
 * as −120. Anything else that is not a plain number gives null.
 */
export function parseQuantity(value: unknown): number | null {
  if (value === null || value === undefined || typeof value === "boolean") return null;
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  let text = String(value).replace(COMMAS_AND_BLANKS, "");
  let negative = false;
  if (text.length >= 2 && text.startsWith("(") && text.endsWith(")")) {
    negative = true;
    text = text.slice(1, -1);
  }
  if (text === "" || text === "-") return null;
  if (!negative && text.endsWith("-") && UNSIGNED_NUMBER.test(text.slice(0, -1))) {
    negative = true;
    text = text.slice(0, -1);
  }
  if (!isPlainNumber(text)) return null;
  const n = Number(text);
  if (!Number.isFinite(n)) return null;
  return negative ? 0 - n : n;
}

const FIRST_NUMBER = /-?(?:\d{1,3}(?:,\d{3})+(?:\.\d+)?|\d+(?:\.\d+)?)/;

export function extractNumber(text: string): number | null {
  const m = FIRST_NUMBER.exec(String(text ?? "").replace(/\s/g, ""));
  if (!m) return null;
  const n = Number(m[0].replace(/,/g, ""));
  return Number.isFinite(n) ? n : null;
}

const TOTAL_WORDS = ["총합계", "합계", "소계", "총계", "누계", "grandtotal", "subtotal", "total"];
// Normalising only removes characters, so a total word survives in the raw text as 계 or as the letters
// t, o, t, a, l in this order; most cells fail this cheap test and are never normalised.
function mayBeTotal(text: string): boolean {
  if (text.includes("계")) return true;
  const word = "total";
  let k = 0;
  for (let i = 0; i < text.length && k < word.length; i++) {
    const ch = text.charCodeAt(i) | 0x20;
    if (ch === word.charCodeAt(k)) k++;
  }
  return k === word.length;
}

function isTotalText(text: string): boolean {
  if (!mayBeTotal(text)) return false;
  const n = normalizeHeader(text);
  if (n === "" || n.length > 20) return false;
  if (n === "계") return true;
  return TOTAL_WORDS.some((w) => n.startsWith(w) || n.endsWith(w));
}

export function isTotalRow(cells: readonly unknown[]): boolean {
  for (let i = 0; i < cells.length; i++) {
    const c = cells[i];
    if (typeof c === "string" && isTotalText(c)) return true;
  }
  return false;
}

export interface ExtractOptions {
  /** Exclude quantities of 0 or less (default on). */
  skipNonPositive?: boolean;
  /** Warehouse of lines without one. */
  defaultWarehouse?: string;
  /** Spreadsheet row numbers taken in although the import would exclude them. */
  forceInclude?: ReadonlySet<number> | readonly number[];
  fileName?: string;
  sheet?: string;
  source?: ImportSource;
}

export interface ExtractResult {
  rows: StockRow[];
  report: ImportReport;
  hasAmount: boolean;
  hasItemCode: boolean;
  hasUnit: boolean;
}

interface IssueFields {
  itemName: string;
  lot: string;
  warehouse: string;
  qtyRaw: string;
}

function issue(
  kind: ImportIssueKind,
  excelRow: number,
  fields: IssueFields,
  qty: number | null,
  note: string,
  uid?: string,
): ImportIssue {
  const out: ImportIssue = { kind, excelRow, ...fields, qty, note };
  if (uid !== undefined) out.uid = uid;
  return out;
}

function sheetNotice(kind: ImportIssueKind, note: string): ImportIssue {
  return { kind, excelRow: 0, itemName: "", lot: "", warehouse: "", qtyRaw: "", qty: null, note };
}

function columnTitles(grid: Grid, headerRow: number, mapping: ColumnMapping): ImportReport["columns"] {
  const header = grid[headerRow] ?? [];
  const columns: ImportReport["columns"] = {};
  for (const field of STOCK_FIELDS) {
    const col = mapping[field];
    if (!(col >= 0)) continue;
    const title = cellText(header[col]);
    columns[field] = title !== "" ? title : `${col + 1}열`;
  }
  return columns;
}

function countDataLikeAbove(grid: Grid, headerRow: number): number {
  let count = 0;
  for (let r = 0; r < headerRow && r < grid.length; r++) {
    const row = grid[r] ?? [];
    let filled = 0;
    let numeric = false;
    for (let c = 0; c < row.length; c++) {
      if (!isBlank(row[c])) filled++;
      if (typeof row[c] === "number") numeric = true;
    }
    if (filled >= 3 && numeric) count++;
  }
  return count;
}

function cellAt(row: readonly unknown[], col: number): unknown {
  return col >= 0 ? row[col] : undefined;
}

/** Turns the lines below the header into stock rows, recording every decision in the import report. */
export function extractRows(
  grid: Grid,
  headerRow: number,
  mapping: ColumnMapping,
  options: ExtractOptions = {},
): ExtractResult {
  const skipNonPositive = options.skipNonPositive ?? true;
  const defaultWarehouse = options.defaultWarehouse ?? DEFAULT_WAREHOUSE;
  const forced = new Set<number>(options.forceInclude ?? []);
  const report: ImportReport = {
    fileName: options.fileName ?? "",
    source: options.source ?? "file",
    sheet: options.sheet ?? "",
    headerRow: headerRow + 1,
    columns: columnTitles(grid, headerRow, mapping),
    columnSum: 0,
    totalRowsQty: 0,
    nonPositiveQty: 0,
    importedQty: 0,
    importedRows: 0,
    sourceRows: 0,
    issues: [],
  };
  const issues = report.issues;

  const above = countDataLikeAbove(grid, headerRow);
  if (above > 0) {
    issues.push(
      sheetNotice(
        "aboveHeader",
        `제목행(${headerRow + 1}행) 위쪽에 데이터로 보이는 행 ${above}개는 읽지 않았습니다. 제목행 번호를 확인하세요.`,
      ),
    );
  }

  const { itemName: nameCol, lot: lotCol, warehouse: whCol, qty: qtyCol } = mapping;
  const { itemCode: codeCol, unit: unitCol, amount: amountCol } = mapping;
  const hasUnit = unitCol >= 0;
  const hasAmount = amountCol >= 0;
  const rows: StockRow[] = [];
  // Keyed by Lot alone, which nearly always decides; the few rows sharing a Lot are compared by item name
  // and warehouse. One lookup per line and no joined key string keep large imports fast.
  const byLot = new Map<string, StockRow | StockRow[]>();

  for (let r = headerRow + 1; r < grid.length; r++) {
    const row = grid[r] ?? [];
    let blank = true;
    for (let c = 0; c < row.length; c++) {
      if (!isBlank(row[c])) {
        blank = false;
        break;
      }
    }
    if (blank) continue;

    const excelRow = r + 1;
    report.sourceRows++;
    const itemName = cellText(cellAt(row, nameCol));
    const lot = cellText(cellAt(row, lotCol));
    const warehouse = cellText(cellAt(row, whCol));
    const itemCode = cellText(cellAt(row, codeCol));
    const qtyCell = cellAt(row, qtyCol);
    const qtyRaw = cellText(qtyCell);
    const fields: IssueFields = { itemName, lot, warehouse, qtyRaw };

    let qty = parseQuantity(qtyCell);
    let repaired = false;
    if (qty !== null) report.columnSum += qty;
    else if (qtyRaw !== "") {
      qty = extractNumber(qtyRaw);
      repaired = qty !== null;
    }
    const isForced = forced.has(excelRow);

    if (!isForced) {
      const totalRow = isTotalRow(row);
      if (totalRow || (itemName === "" && lot === "" && itemCode === "" && qty !== null)) {
        report.totalRowsQty += qty ?? 0;
        const note = totalRow
          ? "합계/소계 행으로 판단하여 제외"
          : "품명·Lot이 모두 빈칸이라 합계행으로 판단하여 제외";
        issues.push(issue("excludedTotal", excelRow, fields, null, note));
        continue;
      }
    }

    if (qty === null) {
      const note = qtyRaw !== "" ? `수량을 숫자로 읽을 수 없어 제외 ('${qtyRaw}')` : "수량이 비어 있어 제외";
      issues.push(issue("excludedNoQty", excelRow, fields, null, note));
      continue;
    }

    if (skipNonPositive && qty <= 0 && !isForced) {
      report.nonPositiveQty += qty;
      issues.push(
        issue("excludedNonPositive", excelRow, fields, null, `수량 ${plainDecimal(qty)} (0 이하) 제외`),
      );
      continue;
    }

    const unit = hasUnit ? cellText(row[unitCol]) : "";
    const amount = hasAmount ? parseQuantity(row[amountCol]) : null;
    const rowLot = lot !== "" ? lot : NO_LOT;
    const rowWarehouse = warehouse !== "" ? warehouse : defaultWarehouse;

    const sameLot = byLot.get(rowLot);
    const earlier = sameLot && findRow(sameLot, itemName, rowWarehouse);
    if (earlier) {
      earlier.qty += qty;
      if (amount !== null) earlier.amount = (earlier.amount ?? 0) + amount;
      const note = `같은 품명·창고·Lot인 ${earlier.src}행에 수량 합산`;
      issues.push(issue("mergedDup", excelRow, fields, qty, note, earlier.uid));
      continue;
    }

    const uid = `o${rows.length}`;
    const stock = newRow(itemName, rowLot, rowWarehouse, qty, itemCode, unit, amount, excelRow, uid);
    rows.push(stock);
    if (sameLot === undefined) byLot.set(rowLot, stock);
    else if (Array.isArray(sameLot)) sameLot.push(stock);
    else byLot.set(rowLot, [sameLot, stock]);

    const hundredths = qty * 100;
    if (Math.abs(hundredths - Math.round(hundredths)) > 0.000001) {
      const note = `원본 ${plainDecimal(qty)} → 화면 표시 ${displayNumber(qty, 2)} (합계는 원본 값으로 계산)`;
      issues.push(issue("manyDecimals", excelRow, fields, qty, note, uid));
    }
    if (repaired) {
      const note = `수량에 문자가 포함되어 숫자만 반영 ('${qtyRaw}' → ${plainDecimal(qty)})`;
      issues.push(issue("qtyText", excelRow, fields, qty, note, uid));
    }
  }

  let importedQty = 0;
  let hasItemCode = false;
  for (const row of rows) {
    importedQty += row.qty;
    if (row.itemCode !== undefined) hasItemCode = true;
  }
  report.importedQty = importedQty;
  report.importedRows = rows.length;
  return { rows, report, hasAmount, hasItemCode, hasUnit };
}

function findRow(rows: StockRow | StockRow[], itemName: string, warehouse: string): StockRow | undefined {
  if (!Array.isArray(rows))
    return rows.itemName === itemName && rows.warehouse === warehouse ? rows : undefined;
  return rows.find((r) => r.itemName === itemName && r.warehouse === warehouse);
}

/** Builds the row in one literal per shape: adding fields one by one to a fresh object is slow in bulk. */
function newRow(
  itemName: string,
  lot: string,
  warehouse: string,
  qty: number,
  itemCode: string,
  unit: string,
  amount: number | null,
  src: number,
  uid: string,
): StockRow {
  if (itemCode !== "") {
    if (unit !== "") {
      return amount !== null
        ? { itemName, lot, warehouse, qty, itemCode, unit, amount, src, uid }
        : { itemName, lot, warehouse, qty, itemCode, unit, src, uid };
    }
    return amount !== null
      ? { itemName, lot, warehouse, qty, itemCode, amount, src, uid }
      : { itemName, lot, warehouse, qty, itemCode, src, uid };
  }
  if (unit !== "") {
    return amount !== null
      ? { itemName, lot, warehouse, qty, unit, amount, src, uid }
      : { itemName, lot, warehouse, qty, unit, src, uid };
  }
  return amount !== null
    ? { itemName, lot, warehouse, qty, amount, src, uid }
    : { itemName, lot, warehouse, qty, src, uid };
}

function hasOwn(map: object, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(map, key);
}

/** Notices for further sheets that look like stock data, so that a wrong sheet choice does not go unseen. */
export function otherSheetNotices(
  sheetNames: readonly string[],
  grids: Readonly<Record<string, Grid>>,
  chosen: string,
): ImportIssue[] {
  const notices: ImportIssue[] = [];
  for (const name of sheetNames) {
    if (name === chosen || !hasOwn(grids, name)) continue;
    const grid = grids[name];
    const { headerRow, mapping } = detectHeader(grid);
    if (REQUIRED_FIELDS.some((f: StockField) => !(mapping[f] >= 0))) continue;
    let count = 0;
    for (let r = headerRow + 1; r < grid.length; r++) {
      const row = grid[r] ?? [];
      if (row.some((c) => !isBlank(c))) count++;
    }
    if (count > 0) {
      notices.push(
        sheetNotice(
          "otherSheet",
          `'${name}' 시트에도 재고 데이터로 보이는 ${count}행이 있지만 읽지 않았습니다. (시트 선택 확인)`,
        ),
      );
    }
  }
  return notices;
}
