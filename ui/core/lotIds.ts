/**
 * Session-wide numbers for Lot keys and row keys: the same Lot (or stock line) has the same number in every
 * month, so tallies and pairings work on integers and typed arrays instead of hashing joined key texts.
 */
class KeyNumbers {
  private readonly idByKey = new Map<string, number>();
  private readonly keyById: string[] = [];
  private lastKey: string | undefined;
  private lastId = -1;

  numberOf(key: string): number {
    // Rows of one Lot share one key string and often follow each other.
    if (key === this.lastKey) return this.lastId;
    let id = this.idByKey.get(key);
    if (id === undefined) {
      id = this.keyById.length;
      this.keyById.push(key);
      this.idByKey.set(key, id);
    }
    this.lastKey = key;
    this.lastId = id;
    return id;
  }

  keyOf(id: number): string {
    return this.keyById[id];
  }

  /** One more than the largest number handed out so far. */
  get limit(): number {
    return this.keyById.length;
  }
}

const lotNumbers = new KeyNumbers();
const rowNumbers = new KeyNumbers();

export function lotIdOf(lotKey: string): number {
  return lotNumbers.numberOf(lotKey);
}

export function lotKeyOfId(id: number): string {
  return lotNumbers.keyOf(id);
}

export function lotIdLimit(): number {
  return lotNumbers.limit;
}

export function rowIdLimit(): number {
  return rowNumbers.limit;
}

const idsOfRows = new WeakMap<readonly unknown[], Int32Array>();

/**
 * Keeps the Lot numbers of a list of evaluated rows, which nobody changes after it is made, so that
 * tallies and pairings of the list need not look each row's key up again.
 */
export function rememberLotIds(rows: readonly { lotKey: string }[], ids: Int32Array): void {
  idsOfRows.set(rows, ids);
}

/** A copy of evaluated rows in the same order and of the same Lots (scaled, or with rows re-evaluated). */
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
  for (let i = 0; i < rows.length; i++) ids[i] = rowNumbers.numberOf(rows[i].rowKey);
  if (rememberedLotIds(rows) !== undefined) rowIdsOfLists.set(rows, ids);
  return ids;
}

/** The Lot number of every row, as remembered for the list or looked up. */
export function lotIdsOfRows(rows: readonly { lotKey: string }[]): Int32Array {
  const known = rememberedLotIds(rows);
  if (known !== undefined) return known;
  const ids = new Int32Array(rows.length);
  for (let i = 0; i < rows.length; i++) ids[i] = lotNumbers.numberOf(rows[i].lotKey);
  return ids;
}

/** The one separator of joined keys. */
export const KEY_SEP = "\u241F";

/**
 * An item name exactly as rows carry it (blanks and all). Evaluation finds a row's Lot number through
 * lookups on the row's own strings (see `lotIdOfTexts`), so it never joins a key text for a Lot or a
 * line it has met before in this session.
 */
export interface ItemTexts {
  /** The item's number among the item names met this session. */
  readonly id: number;
  /** The trimmed name and the key separator, the start of every key of the item. */
  readonly prefix: string;
  /** The item's Lots by their texts as rows carry them, for Lot texts that other item names share. */
  readonly lotIdByText: Map<string, number>;
}

const itemsByText = new Map<string, ItemTexts>();
/** The trimmed Lot of each Lot number met through `lotIdOfTexts`. */
const lotTextById: (string | undefined)[] = [];
/**
 * Per Lot number: the warehouse text of its first line as rows carry it and the row key it gives; any
 * further warehouse texts of the Lot follow, each with its row key, in a list of their own.
 */
const firstWarehouseById: (string | undefined)[] = [];
const firstRowKeyById: (string | undefined)[] = [];
const moreRowKeysById: (string[] | undefined)[] = [];

export function itemTextsOf(name: string): ItemTexts {
  let item = itemsByText.get(name);
  if (item === undefined) {
    item = { id: itemsByText.size, prefix: name.trim() + KEY_SEP, lotIdByText: new Map() };
    itemsByText.set(name, item);
  }
  return item;
}

/** One more than the largest item number handed out so far. */
export function itemIdLimit(): number {
  return itemsByText.size;
}

/** The Lot number of a row's Lot text under its item. */
function lotIdIn(item: ItemTexts, lot: string): number {
  let id = item.lotIdByText.get(lot);
  if (id === undefined) {
    id = numberLot(item, lot);
    item.lotIdByText.set(lot, id);
  }
  return id;
}

function numberLot(item: ItemTexts, lot: string): number {
  const trimmed = lot.trim();
  const id = lotNumbers.numberOf(item.prefix + trimmed);
  while (lotTextById.length <= id) lotTextById.push(undefined);
  lotTextById[id] = trimmed;
  return id;
}

/**
 * Per Lot text as rows carry it: the Lot number last found for it, and per Lot number the item name
 * (as rows carry it) and item of that finding. Lot texts rarely repeat across items, so most rows find
 * their Lot with this one lookup instead of two.
 */
const lastLotIdByText = new Map<string, number>();
const lastNameById: (string | undefined)[] = [];
const lastItemById: (ItemTexts | undefined)[] = [];

/** The Lot number of a row's item and Lot texts, the number of its trimmed item and Lot key. */
export function lotIdOfTexts(name: string, lot: string): number {
  const known = lastLotIdByText.get(lot);
  // The number was found for this Lot text under an item of this name, so its key is this row's.
  if (known !== undefined && lastNameById[known] === name) return known;
  const item = itemTextsOf(name);
  // Only Lot texts that several item names share need the item's own dictionary; a text met for the
  // first time is numbered straight away.
  const id = known === undefined ? numberLot(item, lot) : lotIdIn(item, lot);
  while (lastNameById.length <= id) {
    lastNameById.push(undefined);
    lastItemById.push(undefined);
  }
  lastNameById[id] = name;
  lastItemById[id] = item;
  lastLotIdByText.set(lot, id);
  return id;
}

/** The item of the name under which `lotIdOfTexts` last found a Lot number. */
export function itemOfLotId(id: number): ItemTexts {
  return lastItemById[id] as ItemTexts;
}

/** The trimmed Lot of a number given by `lotIdOfTexts`. */
export function lotTextOfId(id: number): string {
  return lotTextById[id] as string;
}

/** The row key of a line of a Lot numbered by `lotIdOfTexts`, one string per line for the whole session. */
export function rowKeyIn(item: ItemTexts, lotId: number, warehouse: string): string {
  while (firstWarehouseById.length <= lotId) {
    firstWarehouseById.push(undefined);
    firstRowKeyById.push(undefined);
    moreRowKeysById.push(undefined);
  }
  const first = firstWarehouseById[lotId];
  if (first === warehouse) return firstRowKeyById[lotId] as string;
  let more = moreRowKeysById[lotId];
  if (first !== undefined && more !== undefined)
    for (let k = 0; k < more.length; k += 2) if (more[k] === warehouse) return more[k + 1];
  const key = item.prefix + warehouse.trim() + KEY_SEP + lotTextOfId(lotId);
  if (first === undefined) {
    firstWarehouseById[lotId] = warehouse;
    firstRowKeyById[lotId] = key;
  } else {
    if (more === undefined) more = moreRowKeysById[lotId] = [];
    more.push(warehouse, key);
  }
  return key;
}

const EMPTY = -1;

/**
 * A set of Lot numbers. Built in one go from distinct numbers (the pivot's way, with no hashing at all)
 * or grown one number at a time; the hash index for `add` and `has` is made only when first needed.
 */
export class LotIdSet {
  private list: Int32Array;
  private length: number;
  private index: Int32Array | null = null;

  constructor(distinct?: Int32Array) {
    this.list = distinct ?? new Int32Array(8);
    this.length = distinct ? distinct.length : 0;
  }

  get size(): number {
    return this.length;
  }

  has(id: number): boolean {
    const index = this.indexed();
    const mask = index.length - 1;
    for (let slot = hash(id) & mask; ; slot = (slot + 1) & mask) {
      const at = index[slot];
      if (at === EMPTY) return false;
      if (this.list[at] === id) return true;
    }
  }

  /** Adds a number; true when it was not there yet. */
  add(id: number): boolean {
    let index = this.indexed();
    if ((this.length + 1) * 2 > index.length) index = this.rehash(index.length * 2);
    const mask = index.length - 1;
    let slot = hash(id) & mask;
    for (; ; slot = (slot + 1) & mask) {
      const at = index[slot];
      if (at === EMPTY) break;
      if (this.list[at] === id) return false;
    }
    if (this.length === this.list.length) {
      const grown = new Int32Array(this.list.length * 2);
      grown.set(this.list);
      this.list = grown;
    }
    index[slot] = this.length;
    this.list[this.length++] = id;
    return true;
  }

  forEach(fn: (id: number) => void): void {
    for (let i = 0; i < this.length; i++) fn(this.list[i]);
  }

  /** The Lot keys, made only for a caller that needs them. */
  keys(): string[] {
    const out = new Array<string>(this.length);
    for (let i = 0; i < this.length; i++) out[i] = lotNumbers.keyOf(this.list[i]);
    return out;
  }

  private indexed(): Int32Array {
    return this.index ?? this.rehash(tableSize(this.length));
  }

  private rehash(size: number): Int32Array {
    const index = new Int32Array(size).fill(EMPTY);
    const mask = size - 1;
    for (let i = 0; i < this.length; i++) {
      let slot = hash(this.list[i]) & mask;
      while (index[slot] !== EMPTY) slot = (slot + 1) & mask;
      index[slot] = i;
    }
    this.index = index;
    return index;
  }
}

function hash(id: number): number {
  const h = Math.imul(id ^ (id >>> 16), 0x45d9f3b);
  return (h ^ (h >>> 16)) >>> 0;
}

function tableSize(count: number): number {
  let size = 16;
  while (size < count * 2) size *= 2;
  return size;
}
