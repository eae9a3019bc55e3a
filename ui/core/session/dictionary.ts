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

export function rowIdOf(rowKey: string): number {
  return rowNumbers.numberOf(rowKey);
}

export function rowIdLimit(): number {
  return rowNumbers.limit;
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
 * their Lot with this one lookup instead of two. It still pays: `npx tsx bench/core.bench.ts`, evaluateRows
 * of 200,000 rows, median CPU 319–360 ms with it and 488 ms with two lookups (on a loaded machine).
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
