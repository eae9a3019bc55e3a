import type { ItemTexts } from "./dictionary";

/**
 * Everything the session keeps for one Lot met in rows, found by one lookup of the row's texts: its key
 * texts, its receipt date and the running evaluation's age and bucket.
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
