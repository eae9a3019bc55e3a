import type {
  EvaluatedRow,
  HistoryEntry,
  LotIssue,
  LotStore,
  Measure,
  Settings,
  SnapshotMeta,
  StatusAt,
  StillRun,
  StockRow,
  StockSnapshot,
} from "../core";
import type { ItemGroupStore } from "../import";
import type { HostBridge, ReportNotes, RestoreData } from "../storage";

export type PageId = "dashboard" | "status" | "change" | "plan" | "report" | "detail" | "data" | "settings";

/** Pages whose current tab is part of a history step. */
export type TabbedPage = "status" | "change" | "plan" | "data";

/** Comparison display: current only, previous · current · change, or change only. */
export type CompareMode = "cur" | "full" | "delta";

export type Unit = "kg" | "t";

export type ToastKind = "ok" | "info" | "error";

export interface Toast {
  id: number;
  text: string;
  kind: ToastKind;
}

/** The last explicit go-to request; pages watch its nonce to reset their filters. */
export interface NavRequest {
  page: PageId;
  tab: string;
  nonce: number;
}

export interface ContributionColumn {
  /** The column's heading; the detail list adds the unit it shows the figures in. */
  label: string;
  note: string;
  /** True: the values are amounts of stock (a number column); false: they are changes (a delta column). */
  base: boolean;
  /** `rowKey` → kilograms, so the column follows a later unit switch. */
  values: Record<string, number>;
}

/** The drill-down request with which any page opens the detail list filtered to the rows behind a figure. */
export interface DetailPreset {
  q?: string;
  warehouse?: string;
  warehouses?: string[];
  itemName?: string;
  g1?: string;
  groups?: string[];
  g2?: string;
  status?: string;
  statuses?: string[];
  reason?: string;
  change?: string;
  issue?: string;
  uids?: string[];
  rowKeys?: string[];
  contrib?: ContributionColumn;
  bucket?: string;
  bucketBasis?: "cur" | "prev" | "both";
  label?: string;
  /** Set by the store: the page that opened the list. */
  from?: PageId;
  /** Set by the store: the time of opening; a new nonce makes the list apply the preset again. */
  nonce?: number;
}

/** One evaluated line of a pasted plan table, as far as applying it needs. */
export interface BulkLine {
  key: string;
  itemName: string;
  lot: string;
  result: "apply" | "same" | "error";
  /** Present only when the line changes the plan; null removes it. */
  newStatus?: string | null;
  /** Present only when the line changes the reason. */
  newReason?: string | null;
  /** Present only when the line names a different plan owner. */
  newOwner?: string;
  /** Present only when the line sets a different due date (YYYY-MM-DD). */
  newDueDate?: string;
  memo?: string;
}

/** A change of a Lot's plan owner and due date; an absent field stays as it is, null removes it. */
export interface PlanAssignment {
  owner?: string | null;
  dueDate?: string | null;
}

/** The rows a Lot operation acts on: their Lots, keyed by `lotKey`. */
export type LotRow = Pick<EvaluatedRow, "lotKey" | "itemName" | "lot">;

export type TabState = Record<"change" | "plan" | "data", string>;

/** The held state; everything else the store offers is derived from it. */
export interface StoreState {
  ready: boolean;
  /** The first screen's months are in; the other stored months are still being read. */
  monthsLoading: boolean;
  loadError: string | null;
  settings: Settings;
  index: SnapshotMeta[];
  rawSnapshots: Record<string, StockSnapshot>;
  lots: LotStore;
  itemGroups: ItemGroupStore;
  reportNotes: ReportNotes;
  curMonth: string | null;
  cmpMonth: string | null;
  page: PageId;
  tabState: TabState;
  detailPreset: DetailPreset | null;
  nav: NavRequest | null;
  toasts: Toast[];
  measure: Measure;
  mode: CompareMode;
  canBack: boolean;
  canForward: boolean;
}

export interface DerivedValues {
  snapshots: Record<string, StockSnapshot>;
  curSnap: StockSnapshot | null;
  cmpSnap: StockSnapshot | null;
  unit: Unit;
  decimals: number;
  /** Quantities in kilograms: the unit is applied where a figure is shown, copied or exported. */
  curRows: EvaluatedRow[];
  cmpRows: EvaluatedRow[] | null;
  /** Each Lot's plan status now; plans are read through it, never from the evaluated rows. */
  statusOf: StatusAt;
  statusAtCmp: StatusAt;
  checks: LotIssue[];
  hasGroups: boolean;
  /** Months without movement per `lotKey` of the current month; null while other months are being read. */
  noMovement: ReadonlyMap<string, StillRun> | null;
  lastMemo: (lotKey: string) => string;
  memoCount: (lotKey: string) => number;
  historyOf: (lotKey: string) => HistoryEntry[];
  tabs: Record<TabbedPage, string>;
}

export type RowValues = Omit<StockRow, "uid"> & { uid?: string };

/** Everything the interface reads from and does through the application store. */
export interface StoreOperations {
  setCurMonth(month: string | null): void;
  setCmpMonth(month: string | null): void;
  saveSettings(settings: Settings): Promise<void>;
  setUnit(unit: Unit): Promise<void>;
  /** `action` names a failure in its toast when the save is part of something else ("{action} 실패: …"). */
  saveSnapshot(snapshot: StockSnapshot, action?: string): Promise<void>;
  deleteSnapshot(month: string): Promise<void>;
  moveSnapshot(from: string, to: string, baseDate: string): Promise<void>;
  addRow(month: string, row: RowValues): Promise<void>;
  editRow(month: string, uid: string, values: RowValues): Promise<void>;
  deleteRows(month: string, uids: readonly string[]): Promise<void>;
  restoreRow(month: string, uid: string): Promise<void>;
  setStatus(rows: readonly LotRow[], status: string | null): Promise<void>;
  setReason(rows: readonly LotRow[], reason: string | null): Promise<void>;
  applyBulk(lines: readonly BulkLine[]): Promise<string | null>;
  undoBulk(batchId: string): Promise<void>;
  addMemo(rows: readonly LotRow[], text: string): Promise<void>;
  deleteHistory(entryId: string): Promise<void>;
  setReceivedOverride(row: LotRow, date: string | null): Promise<void>;
  setPlanAssignment(row: LotRow, change: PlanAssignment): Promise<void>;
  /** Sets the item groups in memory at once (a function gets the newest store) and queues their write. */
  saveItemGroups(store: ItemGroupStore | ((current: ItemGroupStore) => ItemGroupStore)): Promise<void>;
  setReportNote(month: string, key: string, text: string): Promise<void>;
  restore(data: RestoreData): Promise<void>;
  setPage(page: PageId): void;
  setTab(page: PageId, tab: string): void;
  go(page: PageId, tab: string): void;
  openDetail(preset: DetailPreset): void;
  navBack(): void;
  navForward(): void;
  toast(text: string, kind?: ToastKind): void;
  setMeasure(measure: Measure): void;
  setMode(mode: CompareMode): void;
  /** Runs a task on the write queue after every earlier one; it gets the newest state when it starts. */
  queueTask<T>(task: (state: StoreState) => Promise<T>): Promise<T>;
  /** Settles once the write queue is empty, tasks queued while waiting included. */
  whenIdle(): Promise<void>;
}

/** What the store does, and the page's one host bridge (for host-only features: save dialog, links). */
export type StoreActions = StoreOperations & { bridge: HostBridge };

/** The store object the pages' selectors read. */
export type AppStore = StoreState & DerivedValues & StoreActions;
