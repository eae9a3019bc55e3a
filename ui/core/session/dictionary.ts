import { LotEntry } from "./lotEntry";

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
 * An item name exactly as rows carry it (blanks and all). Evaluation finds a row's Lot through lookups
 * on the row's own strings (see `lotOfTexts`), so it never joins a key text for a Lot or a line it has
 * met before in this session.
 */
export interface ItemTexts {
  /** The item's number among the item names met this session. */
  readonly id: number;
  /** The trimmed name and the key separator, the start of every key of the item. */
  readonly prefix: string;
  /** The item's Lots by their texts as rows carry them, for Lot texts that other item names share. */
  readonly lotByText: Map<string, LotEntry>;
}

const itemsByText = new Map<string, ItemTexts>();
/** The Lots met through `lotOfTexts`, by Lot number. */
const entryById: (LotEntry | undefined)[] = [];

export function itemTextsOf(name: string): ItemTexts {
  let item = itemsByText.get(name);
  if (item === undefined) {
    item = { id: itemsByText.size, prefix: name.trim() + KEY_SEP, lotByText: new Map() };
    itemsByText.set(name, item);
  }
  return item;
}

/** One more than the largest item number handed out so far. */
export function itemIdLimit(): number {
  return itemsByText.size;
}

/** The Lot of a row's Lot text under its item. */
function lotIn(item: ItemTexts, name: string, lot: string): LotEntry {
  let entry = item.lotByText.get(lot);
  if (entry === undefined) {
    entry = entryOf(item, name, lot);
    item.lotByText.set(lot, entry);
  }
  return entry;
}

function entryOf(item: ItemTexts, name: string, lot: string): LotEntry {
  const trimmed = lot.trim();
  const id = lotNumbers.numberOf(item.prefix + trimmed);
  while (entryById.length <= id) entryById.push(undefined);
  let entry = entryById[id];
  if (entry === undefined)
    entry = entryById[id] = new LotEntry(id, lotNumbers.keyOf(id), trimmed, name, item);
  return entry;
}

/**
 * The Lot last found per Lot text as rows carry it; the entry names the item name of that finding. Lot
 * texts rarely repeat across items, so most rows find their Lot with this one lookup instead of two. It
 * still pays: `npx tsx bench/core.bench.ts`, evaluateRows of 200,000 rows, median CPU 319–360 ms with it
 * and 488 ms with two lookups (on a loaded machine).
 */
const lastLotByText = new Map<string, LotEntry>();

/** The Lot of a row's item and Lot texts, the one of its trimmed item and Lot key. */
export function lotOfTexts(name: string, lot: string): LotEntry {
  const known = lastLotByText.get(lot);
  // The Lot was found for this Lot text under an item of this name, so its key is this row's.
  if (known !== undefined && known.name === name) return known;
  const item = itemTextsOf(name);
  // Only Lot texts that several item names share need the item's own dictionary; a text met for the
  // first time is looked up straight away.
  const entry = known === undefined ? entryOf(item, name, lot) : lotIn(item, name, lot);
  entry.name = name;
  entry.item = item;
  lastLotByText.set(lot, entry);
  return entry;
}

/** The row key of a line of a Lot, one string per line for the whole session. */
export function rowKeyIn(entry: LotEntry, warehouse: string): string {
  if (entry.firstWarehouse === warehouse) return entry.firstRowKey as string;
  let more = entry.moreRowKeys;
  if (entry.firstWarehouse !== undefined && more !== undefined)
    for (let k = 0; k < more.length; k += 2) if (more[k] === warehouse) return more[k + 1];
  const key = entry.item.prefix + warehouse.trim() + KEY_SEP + entry.lotText;
  if (entry.firstWarehouse === undefined) {
    entry.firstWarehouse = warehouse;
    entry.firstRowKey = key;
  } else {
    if (more === undefined) more = entry.moreRowKeys = [];
    more.push(warehouse, key);
  }
  return key;
}
