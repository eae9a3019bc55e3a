import type { GroupLookup, ItemGroupPair, LotRecord } from "../types";
import { itemIdLimit, type ItemTexts } from "./dictionary";

function grown(from: Int32Array, size: number): Int32Array<ArrayBuffer> {
  const to = new Int32Array(size);
  to.set(from);
  return to;
}

/**
 * Scratch of the evaluation, indexed by Lot number and kept between calls so that an evaluation
 * allocates nothing per Lot: a Lot's slots are valid while its stamp is the running evaluation's.
 */
class LotSlots {
  stamp: Int32Array<ArrayBuffer> = new Int32Array(0);
  months = new Int32Array(0);
  bucket = new Int32Array(0);
  received: (string | null)[] = [];
  record: (LotRecord | undefined)[] = [];

  fit(limit: number): void {
    if (limit <= this.stamp.length) return;
    const size = Math.max(limit, this.stamp.length * 2, 1024);
    this.stamp = grown(this.stamp, size);
    this.months = grown(this.months, size);
    this.bucket = grown(this.bucket, size);
    while (this.received.length < size) {
      this.received.push(null);
      this.record.push(undefined);
    }
  }
}

export const lotSlots = new LotSlots();

let evaluation = 0;

/** The stamp of a new evaluation, which makes every slot filled by an earlier one stale. */
export function beginEvaluation(): number {
  return ++evaluation;
}

/**
 * The receipt date read from each Lot number's text, packed as year × 10000 + month × 100 + day, and its
 * text. A Lot number's text never changes during the program's run, so each is read once.
 */
let dateCodes = new Int32Array(0);
const dateTexts: (string | null)[] = [];

/** The packed date kept for a Lot number; 0 when not read yet. */
export function keptDateCode(id: number): number {
  return id < dateCodes.length ? dateCodes[id] : 0;
}

export function keptDateText(id: number): string | null {
  return dateTexts[id] ?? null;
}

export function keepLotDate(id: number, code: number, text: string | null): void {
  if (id >= dateCodes.length) dateCodes = grown(dateCodes, Math.max(id + 1, dateCodes.length * 2));
  dateCodes[id] = code;
  while (dateTexts.length <= id) dateTexts.push(null);
  dateTexts[id] = text;
}

let itemStamp = new Int32Array(0);
const itemGroups: (ItemGroupPair | null)[] = [];

/** The group pair of an item, asked of the lookup once per evaluation. */
export function itemGroupsIn(
  run: number,
  item: ItemTexts,
  name: string,
  groupOf: GroupLookup,
): ItemGroupPair {
  if (item.id >= itemStamp.length) {
    itemStamp = grown(itemStamp, Math.max(itemIdLimit(), itemStamp.length * 2, 256));
    while (itemGroups.length < itemStamp.length) itemGroups.push(null);
  }
  if (itemStamp[item.id] !== run) {
    itemGroups[item.id] = groupOf(name);
    itemStamp[item.id] = run;
  }
  return itemGroups[item.id] as ItemGroupPair;
}
