import type { ItemTexts } from "./dictionary";

/**
 * Everything the session keeps for one Lot met in rows, in one object. Evaluation reads a row's Lot with
 * one lookup and then touches this object only; parallel arrays indexed by the Lot number cost a cache
 * miss each. `npx tsx bench/core.bench.ts`, evaluateRows of 200,000 rows, median CPU 236 ms against 327 ms
 * with the arrays (the two alternated at load 3).
 */
export class LotEntry {
  /** The item name as rows carry it (blanks and all) under which the Lot was last found. */
  name: string;
  item: ItemTexts;
  /** The evaluation that filled `months`, `bucket` and `received`; they are stale under any other. */
  stamp = 0;
  /** Whole months of age, or −1 when the receipt date is unknown. */
  months = -1;
  bucket = -1;
  received: string | null = null;
  /** The warehouse text of the Lot's first line as rows carry it, and the row key it gives. */
  firstWarehouse: string | undefined = undefined;
  firstRowKey: string | undefined = undefined;
  /** Further warehouse texts of the Lot, each followed by its row key. */
  moreRowKeys: string[] | undefined = undefined;
  /** The receipt date read from the Lot text, packed as year × 10000 + month × 100 + day; 0 when not read yet. */
  dateCode = 0;
  dateText: string | null = null;

  constructor(
    readonly id: number,
    /** The Lot key, the one string of it for the session. */
    readonly key: string,
    /** The trimmed Lot text. */
    readonly lotText: string,
    name: string,
    item: ItemTexts,
  ) {
    this.name = name;
    this.item = item;
  }
}
