import type { RawStockRow, StockRow } from "../core";

/**
 * Texts read from month files, each held once for the program's run: two years of months repeat the same
 * item names, warehouses, Lots and line numbers month after month, and every month parsed from its file
 * would otherwise keep its own copy of each (most of the memory two years of data take).
 */
const keptTexts = new Map<string, string>();
const lineIds: string[] = [];

function kept(value: string): string {
  const known = keptTexts.get(value);
  if (known !== undefined) return known;
  keptTexts.set(value, value);
  return value;
}

/** A stored row: itemCode, itemName, lot, warehouse, qty, unit, amount, src. No uid: it follows position. */
export type RowTuple = [
  string | null,
  string,
  string,
  string,
  number,
  string | null,
  number | null,
  number | null,
];

export function rowToTuple(row: StockRow | RawStockRow): RowTuple {
  return [
    row.itemCode ?? null,
    row.itemName,
    row.lot,
    row.warehouse,
    row.qty,
    row.unit ?? null,
    row.amount ?? null,
    row.src ?? null,
  ];
}

const text = (value: unknown) => kept(typeof value === "string" ? value : value == null ? "" : String(value));
const present = (value: unknown) => value !== null && value !== undefined && value !== "";

export function tupleToRow(tuple: readonly unknown[]): RawStockRow {
  const row: RawStockRow = {
    itemName: text(tuple[1]),
    lot: text(tuple[2]),
    warehouse: text(tuple[3]),
    qty: tuple[4] as number,
  };
  if (present(tuple[0])) row.itemCode = text(tuple[0]);
  if (present(tuple[5])) row.unit = text(tuple[5]);
  // An amount of 0 is a real amount; only a missing one is left out.
  if (tuple[6] !== null && tuple[6] !== undefined) row.amount = tuple[6] as number;
  if (present(tuple[7])) row.src = tuple[7] as number;
  return row;
}

/** A month's rows from its stored tuples, each numbered by its position as `assignUids` numbers it. */
export function rowsOfTuples(tuples: readonly (readonly unknown[])[]): StockRow[] {
  return tuples.map((tuple, i) => {
    const row = tupleToRow(tuple) as StockRow;
    row.uid = lineIds[i] ??= `o${i}`;
    return row;
  });
}

export function isRowTuple(value: unknown): value is RowTuple {
  return Array.isArray(value) && value.length === 8;
}
