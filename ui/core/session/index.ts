/**
 * The program run's speed machinery: the session-wide numbers of Lots, lines and item names, the per-list
 * number arrays and the scratch arrays of evaluation and pairing. Everything here lives as long as the
 * program and is reached by the other core files through this file only.
 */
export {
  KEY_SEP,
  lotIdLimit,
  lotIdOf,
  lotKeyOfId,
  lotOfTexts,
  rowIdLimit,
  rowKeyIn,
  type ItemTexts,
} from "./dictionary";
export type { LotEntry } from "./lotEntry";
export { lotIdsOfRows, rememberLotIds, rememberedLotIds, rowIdsOfRows, shareLotIds } from "./listIds";
export { LotIdSet } from "./lotIdSet";
export { cmpLotSums, curLotSums } from "./lotSums";
export { beginEvaluation, fitRecordSlots, itemGroupsIn, recordSlots } from "./evaluationScratch";
export { groupScratch, rowPairScratch } from "./pairingScratch";
