import { lotIdOf, rowIdOf } from "./dictionary";

const idsOfRows = new WeakMap<readonly unknown[], Int32Array>();

/**
 * Keeps the Lot numbers of a list of evaluated rows, which nobody changes after it is made, so that
 * tallies and pairings of the list need not look each row's key up again.
 */
export function rememberLotIds(rows: readonly { lotKey: string }[], ids: Int32Array): void {
  idsOfRows.set(rows, ids);
}

/**
 * Gives a copy of evaluated rows the source's Lot numbers when it holds the same Lots in the same order,
 * as a month does after the rows of a few Lots were evaluated again for a changed receipt date.
 */
export function shareLotIds(
  source: readonly { lotKey: string }[],
  copy: readonly { lotKey: string }[],
): void {
  const ids = idsOfRows.get(source);
  if (ids !== undefined && copy.length === ids.length) idsOfRows.set(copy, ids);
}

/** The Lot numbers remembered for a list of rows, if any. */
export function rememberedLotIds(rows: readonly unknown[]): Int32Array | undefined {
  const known = idsOfRows.get(rows);
  return known !== undefined && known.length === rows.length ? known : undefined;
}

const rowIdsOfLists = new WeakMap<readonly unknown[], Int32Array>();

/**
 * The row-key number of every row. The store keeps a month's evaluated rows while the month is switched
 * to and from, so the numbers of an evaluated list (which nobody changes) are looked up once and kept.
 */
export function rowIdsOfRows(rows: readonly { rowKey: string }[]): Int32Array {
  const known = rowIdsOfLists.get(rows);
  if (known !== undefined && known.length === rows.length) return known;
  const ids = new Int32Array(rows.length);
  for (let i = 0; i < rows.length; i++) ids[i] = rowIdOf(rows[i].rowKey);
  if (rememberedLotIds(rows) !== undefined) rowIdsOfLists.set(rows, ids);
  return ids;
}

/** The Lot number of every row, as remembered for the list or looked up. */
export function lotIdsOfRows(rows: readonly { lotKey: string }[]): Int32Array {
  const known = rememberedLotIds(rows);
  if (known !== undefined) return known;
  const ids = new Int32Array(rows.length);
  for (let i = 0; i < rows.length; i++) ids[i] = lotIdOf(rows[i].lotKey);
  return ids;
}
