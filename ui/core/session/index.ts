/**
 * The program run's speed machinery: the session-wide numbers of Lots, lines and item names, the per-list
 * number arrays and the scratch arrays of evaluation and pairing. Everything here lives as long as the
 * program and is reached by the other core files through this file only.
 */
export {
  KEY_SEP,
  itemOfLotId,
  lotIdLimit,
  lotIdOf,
  lotIdOfTexts,
  lotKeyOfId,
  lotTextOfId,
  rowIdLimit,
  rowKeyIn,
  type ItemTexts,
} from "./dictionary";
export { lotIdsOfRows, rememberLotIds, rememberedLotIds, rowIdsOfRows, shareLotIds } from "./listIds";
export { LotIdSet } from "./lotIdSet";
export {
  beginEvaluation,
  itemGroupsIn,
  keepLotDate,
  keptDateCode,
  keptDateText,
  lotSlots,
} from "./evaluationScratch";
export { groupScratch, rowPairScratch } from "./pairingScratch";
