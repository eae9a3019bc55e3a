// Shared records of the stock domain. Everything here maps one to one onto JSON, except the derived
// analysis results (tallies, pivots, pairs), which hold Sets and Maps and are never stored.
import type { LotIdSet } from "./session";

// ---------------------------------------------------------------------------------------------
// Settings

export type AgeMethod = "fullMonth" | "calendarMonth";

export interface Bucket {
  id: string;
  name: string;
  /** Inclusive upper bound of age in months; null for the open-ended (oldest) bucket. */
  maxMonths: number | null;
  color: string;
  /** Share of the bucket's amount set aside as a provision, in per cent (0–100); absent means 0. */
  provisionRate?: number;
}

export interface PlanStatus {
  id: string;
  name: string;
  color: string;
}

export interface Reason {
  id: string;
  name: string;
}

export type DetailView = "row" | "lot";
export type StatusView = "wh" | "item" | "group";
export type DisplayUnit = "kg" | "t";
export type ReportConsumeBy = "g1" | "g2" | "item";

export interface ReportSettings {
  unit: "t" | "kg";
  decimals: number;
  scrapTop: number;
  consumeBy: ReportConsumeBy;
  consumeTop: number;
}

export interface Settings {
  buckets: Bucket[];
  statuses: PlanStatus[];
  ageMethod: AgeMethod;
  decimals: number;
  autoCheckUpdate: boolean;
  updateUrl: string;
  updateProxy: string;
  detailColumnOrder: string[];
  detailSortDesc: string[];
  /** Detail-list columns the user has hidden; the copy and the export leave them out too. */
  detailHiddenColumns: string[];
  detailView: DetailView;
  statusView: StatusView;
  report: ReportSettings;
  skipVersion: string | null;
  displayUnit: DisplayUnit;
  targetRatio: number | null;
  reasons: Reason[];
  layoutVer: number;
  /** Months without movement from which a normal Lot is listed as a to-do; absent in older files (then 3). */
  noMovementMonths?: number;
}

// ---------------------------------------------------------------------------------------------
// Rows, months and the edit overlay

export interface StockRow {
  itemName: string;
  lot: string;
  warehouse: string;
  /** Kilograms, as stored and in the store's evaluated rows; the unit is applied where a figure is shown. */
  qty: number;
  itemCode?: string;
  unit?: string;
  amount?: number;
  /** 1-based row number in the source sheet; absent for rows added by hand. */
  src?: number;
  uid: string;
}

/** A stock row that may not have its uid yet (freshly read tuples, rows typed by the user). */
export type RawStockRow = Omit<StockRow, "uid"> & { uid?: string };

export type EditAction = "add" | "edit" | "delete" | "restore";

export interface EditLogEntry {
  action: EditAction;
  uid: string;
  before?: StockRow;
  after?: StockRow;
  /** ISO-8601 UTC with milliseconds. */
  at: string;
}

export interface RowEdits {
  /** Replacement rows for imported rows, by uid. */
  modified: Record<string, StockRow>;
  /** Hidden rows in order of deletion. */
  deleted: string[];
  /** Rows added by hand in order of adding; deleted ones stay here. */
  added: StockRow[];
  log: EditLogEntry[];
}

export interface SnapshotMeta {
  month: string;
  baseDate: string;
  fileName: string;
  importedAt: string;
  hasAmount: boolean;
  hasItemCode: boolean;
  hasUnit: boolean;
  rowCount: number;
  totalQty: number;
}

export interface StockSnapshot extends SnapshotMeta {
  /** The imported rows, in source order, each with its uid. */
  rows: StockRow[];
  importReport: ImportReport | null;
  edits?: RowEdits | null;
}

// ---------------------------------------------------------------------------------------------
// Import report (stored with each month)

export type StockField = "itemName" | "lot" | "warehouse" | "qty" | "itemCode" | "unit" | "amount";

export type ImportSource = "file" | "html" | "paste-html" | "paste-text";

export type ImportIssueKind =
  | "excludedNoQty"
  | "excludedNonPositive"
  | "excludedTotal"
  | "qtyText"
  | "mergedDup"
  | "manyDecimals"
  | "aboveHeader"
  | "otherSheet";

export interface ImportIssue {
  kind: ImportIssueKind;
  /** Spreadsheet row number (1-based); 0 for notices about a whole sheet. */
  excelRow: number;
  itemName: string;
  lot: string;
  warehouse: string;
  qtyRaw: string;
  qty: number | null;
  note: string;
  uid?: string;
}

export interface ImportReport {
  fileName: string;
  source: ImportSource;
  sheet: string;
  headerRow: number;
  columns: Partial<Record<StockField, string>>;
  columnSum: number;
  totalRowsQty: number;
  nonPositiveQty: number;
  importedQty: number;
  importedRows: number;
  sourceRows: number;
  issues: ImportIssue[];
}

// ---------------------------------------------------------------------------------------------
// Lot records and their history (lots.json)

export interface LotRecord {
  key: string;
  itemName: string;
  lot: string;
  status: string | null;
  reason?: string | null;
  receivedOverride?: string | null;
  /** Who carries out the plan; absent or null when nobody is named. */
  owner?: string | null;
  /** YYYY-MM-DD by which the plan is to be carried out; absent or null when none. */
  dueDate?: string | null;
  updatedAt: string;
}

export type HistoryKind = "status" | "memo" | "date";

export interface HistoryEntry {
  id: string;
  key: string;
  kind: HistoryKind;
  content: string;
  month: string | null;
  createdAt: string;
  statusFrom?: string | null;
  /** Present on plan-status changes only; null when the plan was removed. */
  statusTo?: string | null;
  batch?: string;
}

export interface BulkBatch {
  id: string;
  at: string;
  month: string | null;
  count: number;
  before: Record<string, LotRecord | null>;
}

export interface LotStore {
  meta: Record<string, LotRecord>;
  history: HistoryEntry[];
  batches: BulkBatch[];
}

/** `lotKey` → record, the `meta` map of the Lot store. */
export type LotRecords = Record<string, LotRecord>;

// ---------------------------------------------------------------------------------------------
// Evaluation

export interface ItemGroupPair {
  g1: string;
  g2: string;
}

export type GroupLookup = (itemName: string) => ItemGroupPair;

export interface EvaluatedRow extends StockRow {
  lotKey: string;
  rowKey: string;
  receivedDate: string | null;
  months: number | null;
  /** Index into the sorted buckets; −1 when the age cannot be determined. */
  bucketIndex: number;
  g1?: string;
  g2?: string;
}

/** Plan status of a Lot at some month, by `lotKey`. */
export type StatusAt = (lotKey: string) => string | null;

// ---------------------------------------------------------------------------------------------
// Tallies and pivots

export type Measure = "qty" | "count" | "amount";

export interface Tally {
  qty: number;
  /** Distinct Lots added, or lines when rows carry no `lotKey`. */
  count: number;
  amount: number;
  /** The distinct Lots behind `count`, by their session-wide numbers; read them through `tallyLotKeys`. */
  lots?: LotIdSet;
}

/** What a tally reads from a row. */
export interface TallyRow {
  qty?: number;
  amount?: number;
  lotKey?: string;
}

export interface Pivot {
  /** Distinct keys in Korean collation order. */
  rowKeys: string[];
  cells: Map<string, Map<number, Tally>>;
  rowTotals: Map<string, Tally>;
  colTotals: Map<number, Tally>;
  grand: Tally;
  hasUnknown: boolean;
}

export interface StatusBreakdownEntry {
  id: string;
  name: string;
  color: string;
  cur: number;
  prev: number | null;
}

// ---------------------------------------------------------------------------------------------
// Lot issues and month comparison

export type LotIssueKind = "blankItem" | "noLot" | "lotFormat" | "futureLot" | "nonPositive" | "qtyIncrease";

export type LotIssueLevel = "warn" | "info";

export interface LotIssueKindInfo {
  kind: LotIssueKind;
  label: string;
  level: LotIssueLevel;
  description: string;
}

export interface LotIssue {
  kind: LotIssueKind;
  row: EvaluatedRow;
  /** The text in kilograms; `issueNote` gives it in the unit shown. */
  note: string;
  /** Of a quantity increase: the Lot's totals of both months, in kilograms. */
  lotQty?: { before: number; now: number };
}

export type ChangeKind = "new" | "gone" | "moved" | "up" | "down" | "same";

/** A Lot's rows of one month merged into one: the first row's fields, warehouses joined, sums. */
export type LotRow = Omit<EvaluatedRow, "uid" | "src">;

export interface WarehouseQty {
  warehouse: string;
  prev: number;
  cur: number;
}

export interface LotPair {
  /** The Lot's `lotKey`. */
  rowKey: string;
  cur: LotRow | null;
  prev: LotRow | null;
  curRows: EvaluatedRow[];
  prevRows: EvaluatedRow[];
  byWarehouse: WarehouseQty[];
  change: ChangeKind;
  qtyDelta: number;
  transferQty: number;
}

export interface RowPair {
  rowKey: string;
  cur: EvaluatedRow | null;
  prev: EvaluatedRow | null;
  change: ChangeKind;
  qtyDelta: number;
  transferQty: number;
}

/** The part of a row the change classification looks at. */
export interface PairSide {
  qty: number;
  bucketIndex: number;
  amount?: number;
}

export interface ComparedPair {
  cur: PairSide | null;
  prev: PairSide | null;
  change: ChangeKind;
}

export type MovementKind = "prev" | "newIn" | "movedIn" | "movedOut" | "qtyChange" | "gone" | "cur";

export type BucketMovement = Record<MovementKind, Tally>;

export type FlowKind = "prev" | "newIn" | "increase" | "decrease" | "gone" | "cur";

export interface FlowContribution {
  rowKey: string;
  qty: number;
}

export type LongTermFlow = Record<FlowKind, Tally> & {
  contributions: Record<FlowKind, FlowContribution[]>;
};

/** What the dashboard shows of the months' long-term flow: its totals, without the lines behind them. */
export type FlowSummary = Record<FlowKind, Tally> & {
  /** How many line contributions each kind has. */
  lines: Record<FlowKind, number>;
  /** Lots whose quantity partly changed warehouse. */
  transfers: number;
};

export interface NextMove {
  row: EvaluatedRow;
  toBucket: number;
}

export interface LotActions {
  undecided: EvaluatedRow[];
  scrapPending: EvaluatedRow[];
  useDelayed: EvaluatedRow[];
  nextMove: NextMove[];
}
