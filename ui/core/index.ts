export type * from "./types";
export { shareLotIds } from "./session";
export { setClock, now, nowIso, nowMillis } from "./clock";
export {
  isLeapYear,
  daysInMonth,
  isValidDate,
  parseDate,
  formatDate,
  lotReceivedDate,
  monthsBetween,
  todayDate,
  currentMonth,
  monthEndDate,
  previousMonth,
  addMonths,
  monthLabel,
  shortMonthLabel,
} from "./dates";
export type { DateParts } from "./dates";
export {
  KEY_SEP,
  UNKNOWN_BUCKET_NAME,
  UNKNOWN_BUCKET_COLOR,
  UNKNOWN_BUCKET_RANGE,
  sortBuckets,
  bucketIndexOf,
  isLongTerm,
  bucketRangeText,
  bucketName,
  bucketColor,
  makeLotKey,
  makeRowKey,
  evaluateRows,
} from "./ageing";
export {
  NONE_ID,
  NO_STATUS_LABEL,
  NO_REASON_FILTER_LABEL,
  NO_REASON_NAME,
  DELETED_ENTRY,
  statusName,
  reasonName,
  DEFAULT_BUCKETS,
  DEFAULT_STATUSES,
  DEFAULT_REASONS,
  DEFAULT_REPORT_SETTINGS,
  DEFAULT_SETTINGS,
  COLOR_PALETTE,
  LAYOUT_VERSION,
  newBucketColor,
  newStatusColor,
  newId,
  normalizeSettings,
  migrateColumnOrder,
  DEFAULT_NO_MOVEMENT_MONTHS,
  MAX_NO_MOVEMENT_MONTHS,
  noMovementThreshold,
} from "./settings";
export {
  assignUids,
  emptyEdits,
  cleanRow,
  sameRow,
  effectiveRows,
  editStateOf,
  importedRow,
  deletedRows,
  findDuplicate,
  addRowEdit,
  editRowEdit,
  deleteRowEdit,
  restoreRowEdit,
  editCount,
} from "./overlay";
export {
  newTally,
  addToTally,
  mergeTally,
  countLots,
  tallyValue,
  compareKo,
  pivotByBucket,
  longTermTally,
  tallyByBucket,
  statusBreakdown,
  longTermRatio,
  NO_STATUS_COLOR,
} from "./tally";
export {
  NO_LOT,
  LOT_ISSUE_KINDS,
  lotIssueKindInfo,
  detectIssues,
  issueNote,
  groupIssuesByKind,
  warnCount,
  planStatusOf,
  statusAtMonth,
} from "./issues";
export {
  CHANGE_KINDS,
  CHANGE_LABELS,
  MOVEMENT_KINDS,
  FLOW_KINDS,
  FLOW_SHEET_KINDS,
  changeKind,
  lotChangeKind,
  warehouseTransfer,
  relativeChange,
  mergeLotRows,
  pairByLot,
  pairByRow,
  bucketMovements,
  longTermFlows,
  monthFlows,
  nextMonthMoves,
  lotActions,
} from "./compare";
export { plainDecimal } from "./numbers";
export { isPastDue, overduePlans } from "./planDue";
export { monthsWithoutMovement } from "./movement";
export type { StillEnd, StillRun, StoredMonth } from "./movement";
export { addAgeRow, ageAverage, ageSumsByKey, averageAge, mergeAgeSums, newAgeSums } from "./averageAge";
export type { AgeAverage, AgeSums } from "./averageAge";
export { OUTLOOK_MONTHS, outlookAssumption, stockOutlook } from "./outlook";
export type { OutlookInput, OutlookMonth } from "./outlook";
