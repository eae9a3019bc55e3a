import type { StockField } from "../core";
import type { CellValue, Grid } from "../spreadsheet";

/** Field → 0-based column, −1 when the field has no column. */
export type ColumnMapping = Record<StockField, number>;

export const STOCK_FIELDS: readonly StockField[] = [
  "itemName",
  "lot",
  "warehouse",
  "qty",
  "itemCode",
  "unit",
  "amount",
];

export const REQUIRED_FIELDS: readonly StockField[] = ["itemName", "lot", "qty"];

export const FIELD_LABELS: Readonly<Record<StockField, string>> = {
  itemName: "품명",
  lot: "Lot",
  warehouse: "창고",
  qty: "재고 수량",
  itemCode: "품번(선택)",
  unit: "단위(선택)",
  amount: "금액(선택)",
};

const FIELD_WEIGHTS: Readonly<Record<StockField, number>> = {
  itemName: 2,
  lot: 2,
  warehouse: 2,
  qty: 2,
  itemCode: 1,
  unit: 1,
  amount: 1,
};

export const COLUMN_ALIASES: Readonly<Record<StockField, readonly string[]>> = {
  itemCode: [
    "품번",
    "품목코드",
    "자재코드",
    "원료코드",
    "원자재코드",
    "제품코드",
    "코드",
    "자재번호",
    "품목번호",
    "itemcode",
    "itemno",
    "partno",
    "material",
    "materialcode",
    "code",
  ],
  itemName: [
    "품명",
    "품목명",
    "자재명",
    "원료명",
    "원자재명",
    "제품명",
    "품목",
    "자재내역",
    "원료",
    "itemname",
    "item",
    "materialname",
    "materialdescription",
    "description",
    "name",
  ],
  lot: [
    "lot",
    "lotno",
    "lotnumber",
    "lot번호",
    "로트",
    "로트번호",
    "로트no",
    "batch",
    "batchno",
    "배치",
    "배치번호",
    "제조번호",
  ],
  warehouse: [
    "창고",
    "창고명",
    "보관창고",
    "보관장소",
    "저장위치",
    "저장장소",
    "저장소",
    "창고위치",
    "warehouse",
    "location",
    "storagelocation",
    "whs",
    "wh",
    "sloc",
  ],
  qty: [
    "재고수량",
    "수량",
    "재고",
    "현재고",
    "재고량",
    "현재고수량",
    "기말재고",
    "기말수량",
    "가용재고",
    "재고수량합계",
    "qty",
    "quantity",
    "stock",
    "stockqty",
    "onhand",
  ],
  unit: ["단위", "재고단위", "unit", "uom"],
  amount: ["금액", "재고금액", "평가금액", "기말금액", "재고평가금액", "amount", "value", "stockvalue"],
};

// 단가 under qty: a unit-price column such as 재고단가 left of the quantity would otherwise take it via 재고.
const EXCLUSION_WORDS: Readonly<Record<StockField, readonly string[]>> = {
  itemName: ["코드", "code", "번호", "no"],
  warehouse: ["코드", "code"],
  qty: ["단위", "금액", "unit", "단가"],
  amount: ["단가"],
  lot: [],
  itemCode: [],
  unit: [],
};

const PARTIAL_ORDER: readonly StockField[] = [
  "itemCode",
  "lot",
  "warehouse",
  "unit",
  "amount",
  "qty",
  "itemName",
];

const HEADER_STRIP = /[\s.\-_()[\]/\\:#*]/g;

export function normalizeHeader(value: unknown): string {
  if (value === null || value === undefined) return "";
  return String(value).toLowerCase().replace(HEADER_STRIP, "");
}

export function emptyMapping(): ColumnMapping {
  return { itemName: -1, lot: -1, warehouse: -1, qty: -1, itemCode: -1, unit: -1, amount: -1 };
}

function usableInPartialPass(alias: string): boolean {
  if (alias.length < 2) return false;
  return !(/^[a-z]+$/.test(alias) && alias.length < 3);
}

export function mapColumns(headerRow: readonly unknown[]): { mapping: ColumnMapping; score: number } {
  const cells = Array.from(headerRow, normalizeHeader);
  const mapping = emptyMapping();
  const taken = new Array<boolean>(cells.length).fill(false);

  for (const field of STOCK_FIELDS) {
    for (const alias of COLUMN_ALIASES[field]) {
      const col = cells.findIndex((cell, i) => !taken[i] && cell === alias);
      if (col >= 0) {
        mapping[field] = col;
        taken[col] = true;
        break;
      }
    }
  }

  for (const field of PARTIAL_ORDER) {
    if (mapping[field] >= 0) continue;
    const exclusions = EXCLUSION_WORDS[field];
    for (const alias of COLUMN_ALIASES[field]) {
      if (!usableInPartialPass(alias)) continue;
      const blocking = exclusions.filter((word) => !alias.includes(word));
      const col = cells.findIndex(
        (cell, i) =>
          cell !== "" && !taken[i] && cell.includes(alias) && !blocking.some((word) => cell.includes(word)),
      );
      if (col >= 0) {
        mapping[field] = col;
        taken[col] = true;
        break;
      }
    }
  }

  let score = 0;
  for (const field of STOCK_FIELDS) if (mapping[field] >= 0) score += FIELD_WEIGHTS[field];
  return { mapping, score };
}

const HEADER_SEARCH_ROWS = 30;

export function detectHeader(grid: Grid): { headerRow: number; mapping: ColumnMapping } {
  let best = { headerRow: 0, mapping: emptyMapping(), score: -1 };
  const rows = Math.min(HEADER_SEARCH_ROWS, grid.length);
  for (let r = 0; r < rows; r++) {
    const row: readonly CellValue[] = grid[r] ?? [];
    const { mapping, score } = mapColumns(row);
    if (score > best.score) best = { headerRow: r, mapping, score };
  }
  return { headerRow: best.headerRow, mapping: best.mapping };
}

export function missingRequiredFields(mapping: ColumnMapping): StockField[] {
  return REQUIRED_FIELDS.filter((field) => !(mapping[field] >= 0));
}
