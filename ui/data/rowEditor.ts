import { NO_LOT, compareKo, findDuplicate, lotReceivedDate, plainDecimal, type StockRow } from "../core";
import { DEFAULT_WAREHOUSE, parseQuantity } from "../import";
import { formatNumber } from "../spreadsheet";
import { duplicateRowMessage, type RowValues } from "../store";

/** The row editor's fields, all held as typed text while the dialog is open. */
export interface RowForm {
  itemCode: string;
  itemName: string;
  warehouse: string;
  lot: string;
  qty: string;
  unit: string;
  amount: string;
}

export const EMPTY_FORM: RowForm = {
  itemCode: "",
  itemName: "",
  warehouse: "",
  lot: "",
  qty: "",
  unit: "",
  amount: "",
};

export const QTY_ERROR = "수량을 숫자로 입력하세요.";
export const AMOUNT_ERROR = "금액을 숫자로 입력하세요.";
export const BLANK_ITEM_WARNING = "품명이 비어 있습니다 (점검 보고에 표시됩니다).";
export const LOT_DATE_WARNING = "Lot 앞 6자리가 날짜(YYMMDD)가 아니라 입고일을 계산할 수 없습니다.";

/** A line's values as the form shows them: stored kilograms as plain numbers, absent values as empty text. */
export function formFromRow(row: Omit<StockRow, "uid">): RowForm {
  return {
    itemCode: row.itemCode ?? "",
    itemName: row.itemName,
    warehouse: row.warehouse,
    lot: row.lot,
    qty: plainDecimal(row.qty),
    unit: row.unit ?? "",
    amount: typeof row.amount === "number" ? plainDecimal(row.amount) : "",
  };
}

/** The line handed to the store; the placeholders apply here, so the duplicate test sees them too. */
export function lineFromForm(form: RowForm): RowValues {
  const line: RowValues = {
    itemName: form.itemName.trim(),
    warehouse: form.warehouse.trim() || DEFAULT_WAREHOUSE,
    lot: form.lot.trim() || NO_LOT,
    qty: parseQuantity(form.qty) ?? 0,
  };
  const itemCode = form.itemCode.trim();
  const unit = form.unit.trim();
  const amount = form.amount.trim() === "" ? null : parseQuantity(form.amount);
  if (itemCode !== "") line.itemCode = itemCode;
  if (unit !== "") line.unit = unit;
  if (amount !== null) line.amount = amount;
  return line;
}

export interface RowCheck {
  line: RowValues;
  /** In the order shown; any error keeps the line from being saved. */
  errors: string[];
  warnings: string[];
}

/**
 * Checks the form against the month's effective rows on every keystroke: one pass of the duplicate search,
 * the line being edited excepted by its uid.
 */
export function checkRowForm(
  form: RowForm,
  rows: readonly StockRow[],
  editedUid: string | null,
  decimals: number,
): RowCheck {
  const line = lineFromForm(form);
  const errors: string[] = [];
  if (parseQuantity(form.qty) === null) errors.push(QTY_ERROR);
  if (form.amount.trim() !== "" && parseQuantity(form.amount) === null) errors.push(AMOUNT_ERROR);
  const duplicate = findDuplicate(rows, line, editedUid);
  if (duplicate !== null) errors.push(duplicateRowMessage(duplicate.qty, decimals));
  const warnings: string[] = [];
  if (line.itemName === "") warnings.push(BLANK_ITEM_WARNING);
  if (line.lot !== NO_LOT && lotReceivedDate(line.lot) === null) warnings.push(LOT_DATE_WARNING);
  return { line, errors, warnings };
}

export interface RowSuggestions {
  itemNames: string[];
  warehouses: string[];
}

/** The month's distinct item names and warehouses in Korean order, built once per opening of the editor. */
export function rowSuggestions(rows: readonly StockRow[]): RowSuggestions {
  const names = new Set<string>();
  const warehouses = new Set<string>();
  for (const r of rows) {
    if (r.itemName !== "") names.add(r.itemName);
    warehouses.add(r.warehouse);
  }
  return { itemNames: [...names].sort(compareKo), warehouses: [...warehouses].sort(compareKo) };
}

/** "행 수정", or "행 추가 (2025년 03월)" with the month's two digits kept. */
export function rowEditorTitle(month: string, editing: boolean): string {
  return editing ? "행 수정" : `행 추가 (${month.replace("-", "년 ")}월)`;
}

/** The muted line with an uploaded row's own values. */
export function uploadedLineText(row: StockRow, decimals: number): string {
  const where = typeof row.src === "number" ? ` (엑셀 ${row.src}행)` : "";
  const name = row.itemName === "" ? "(품명 빈칸)" : row.itemName;
  return `업로드 원본${where}: ${name} / ${row.warehouse} / ${row.lot} / 수량 ${formatNumber(row.qty, decimals)} kg`;
}
