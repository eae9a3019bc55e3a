import type { GroupLookup, ItemGroupPair, LotRecord } from "../types";
import { itemIdLimit, type ItemTexts } from "./dictionary";

function grown(from: Int32Array, size: number): Int32Array<ArrayBuffer> {
  const to = new Int32Array(size);
  to.set(from);
  return to;
}

/**
 * The Lot records of the running evaluation by Lot number, kept between calls so that an evaluation
 * allocates nothing per Lot; the evaluation clears the slots it filled.
 */
export const recordSlots: (LotRecord | undefined)[] = [];

export function fitRecordSlots(limit: number): void {
  while (recordSlots.length < limit) recordSlots.push(undefined);
}

let evaluation = 0;

/** The stamp of a new evaluation, which makes every Lot's values from an earlier one stale. */
export function beginEvaluation(): number {
  return ++evaluation;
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
