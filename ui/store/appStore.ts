import {
  addRowEdit,
  assignUids,
  DEFAULT_SETTINGS,
  editRowEdit,
  type LotStore,
  type Measure,
  type Settings,
  type SnapshotMeta,
  type StockSnapshot,
} from "../core";
import { emptyItemGroups, type ItemGroupStore } from "../import";
import {
  errorMessage,
  deleteSnapshot as deleteMonthFile,
  EMPTY_NOTES,
  emptyLotStore,
  restoreAll,
  saveItemGroups as writeItemGroups,
  saveLots,
  saveReportNotes,
  saveSettings as writeSettings,
  saveSnapshot as writeMonth,
  type HostBridge,
  type ReportNotes,
  type RestoreData,
} from "../storage";
import { type ToastKind } from "./types";
import type {
  AppStore,
  BulkLine,
  CompareMode,
  DetailPreset,
  LotRow,
  PageId,
  PlanAssignment,
  RowValues,
  StoreOperations,
  StoreState,
  Unit,
} from "./types";
import { createDeriver } from "./derive";
import {
  afterPaint,
  defaultCmpMonth,
  loadEverything,
  loadFirstScreen,
  loadPendingMonths,
  markStartup,
  STARTUP_MARKS,
  type LoadedData,
} from "./startup";
import {
  addLotMemo,
  applyBulkLines,
  deleteLotHistory,
  setLotReason,
  setLotPlanAssignment,
  setLotReceivedOverride,
  setLotStatus,
  undoBulkBatch,
} from "./lotOps";
import { deleteRowsEdit, restoreRowChecked } from "./rowOps";
import { isTabbedPage, memoryHistory, sameNavEntry, type NavEntry, type WebHistory } from "./navHistory";

export const TOAST_MS = 3000;
export const ERROR_TOAST_MS = 6000;

export function initialState(): StoreState {
  return {
    ready: false,
    monthsLoading: false,
    loadError: null,
    settings: DEFAULT_SETTINGS as Settings,
    index: [],
    rawSnapshots: {},
    lots: emptyLotStore(),
    itemGroups: emptyItemGroups(),
    reportNotes: EMPTY_NOTES,
    curMonth: null,
    cmpMonth: null,
    page: "dashboard",
    tabState: { change: "summary", plan: "now", data: "months" },
    detailPreset: null,
    nav: null,
    toasts: [],
    measure: "qty",
    mode: "full",
    canBack: false,
    canForward: false,
  };
}

/** The latest month of the index that is earlier than `month`. */
export function missingMonth(month: string): Error {
  return new Error(`${month} 데이터가 없습니다.`);
}

function monthsFrom(data: Pick<LoadedData, "index">) {
  const curMonth = data.index[0]?.month ?? null;
  return { curMonth, cmpMonth: defaultCmpMonth(data.index, curMonth) };
}

export interface AppStoreOptions {
  bridge: HostBridge;
  /** The web view's history the navigation steps are mirrored into; an in-memory one when absent. */
  history?: WebHistory;
}

/**
 * The one owner of the interface's data and state. Everything runs on the page's single thread; the write
 * queue is the only ordering device, and every queued task reads the newest state when it starts.
 */
export class AppStoreCore implements StoreOperations {
  readonly bridge: HostBridge;
  private state: StoreState = initialState();
  private readonly listeners = new Set<() => void>();
  private readonly derive = createDeriver();
  private view: AppStore | null = null;
  private tail: Promise<void> = Promise.resolve();
  private batchDepth = 0;
  private dirty = false;
  private readonly history: WebHistory;
  private navList: NavEntry[] = [];
  private navIndex = -1;
  private lastNonce = 0;
  private loadStarted = false;
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();

  constructor(options: AppStoreOptions) {
    this.bridge = options.bridge;
    this.history = options.history ?? memoryHistory();
  }

  // ---------------------------------------------------------------------------------------------
  // Subscription

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getState(): StoreState {
    return this.state;
  }

  /** The store object the interface reads; a new object only after a change. */
  getSnapshot = (): AppStore => {
    if (this.view === null) {
      this.view = { ...this.state, ...this.derive(this.state), ...this.operations, bridge: this.bridge };
    }
    return this.view;
  };

  private readonly operations: StoreOperations = {
    setCurMonth: (m) => this.setCurMonth(m),
    setCmpMonth: (m) => this.setCmpMonth(m),
    saveSettings: (s) => this.saveSettings(s),
    setUnit: (u) => this.setUnit(u),
    saveSnapshot: (s) => this.saveSnapshot(s),
    deleteSnapshot: (m) => this.deleteSnapshot(m),
    moveSnapshot: (f, t, d) => this.moveSnapshot(f, t, d),
    addRow: (m, r) => this.addRow(m, r),
    editRow: (m, u, v) => this.editRow(m, u, v),
    deleteRows: (m, u) => this.deleteRows(m, u),
    restoreRow: (m, u) => this.restoreRow(m, u),
    setStatus: (r, s) => this.setStatus(r, s),
    setReason: (r, s) => this.setReason(r, s),
    applyBulk: (l) => this.applyBulk(l),
    undoBulk: (id) => this.undoBulk(id),
    addMemo: (r, t) => this.addMemo(r, t),
    deleteHistory: (id) => this.deleteHistory(id),
    setReceivedOverride: (r, d) => this.setReceivedOverride(r, d),
    setPlanAssignment: (r, c) => this.setPlanAssignment(r, c),
    saveItemGroups: (s) => this.saveItemGroups(s),
    setReportNote: (m, k, t) => this.setReportNote(m, k, t),
    restore: (d) => this.restore(d),
    setPage: (p) => this.setPage(p),
    setTab: (p, t) => this.setTab(p, t),
    go: (p, t) => this.go(p, t),
    openDetail: (p) => this.openDetail(p),
    navBack: () => this.navBack(),
    navForward: () => this.navForward(),
    toast: (t, k) => this.toast(t, k),
    setMeasure: (m) => this.setMeasure(m),
    setMode: (m) => this.setMode(m),
    queueTask: (task) => this.queueTask(task),
    whenIdle: () => this.whenIdle(),
  };

  private update(patch: Partial<StoreState>): void {
    this.state = { ...this.state, ...patch };
    this.dirty = true;
    if (this.batchDepth === 0) this.flush();
  }

  /** Applies several changes as one: one history step and one notification. */
  private batch(fn: () => void): void {
    this.batchDepth++;
    try {
      fn();
    } finally {
      this.batchDepth--;
      if (this.batchDepth === 0 && this.dirty) this.flush();
    }
  }

  private flush(): void {
    this.dirty = false;
    this.recordHistory();
    this.view = null;
    for (const listener of [...this.listeners]) listener();
  }

  // ---------------------------------------------------------------------------------------------
  // Start-up and shutdown

  /**
   * Reads the files of the first screen, shows it, then reads the other months in the background; later
   * calls return at once.
   */
  async load(): Promise<void> {
    if (this.loadStarted) return;
    this.loadStarted = true;
    let pending: SnapshotMeta[];
    try {
      const { pending: rest, ...data } = await loadFirstScreen(this.bridge);
      markStartup(STARTUP_MARKS.firstFilesRead);
      pending = rest;
      const months = monthsFrom(data);
      this.update({
        ...data,
        ...months,
        page: months.curMonth === null ? "data" : this.state.page,
        ready: true,
        monthsLoading: pending.length > 0,
      });
    } catch (error) {
      this.update({ loadError: errorMessage(error), ready: true });
      return;
    }
    const drawn = afterPaint().then(() => markStartup(STARTUP_MARKS.firstPage));
    if (pending.length === 0) {
      void drawn.then(() => markStartup(STARTUP_MARKS.allMonths));
      return;
    }
    await drawn;
    await this.loadRestOfMonths(pending);
    markStartup(STARTUP_MARKS.allMonths);
  }

  private async loadRestOfMonths(pending: SnapshotMeta[]): Promise<void> {
    try {
      const { snapshots, missing } = await loadPendingMonths(this.bridge, pending);
      // Months saved or removed meanwhile keep what the user did.
      const listed = new Set(this.state.index.map((e) => e.month));
      const rawSnapshots = { ...this.state.rawSnapshots };
      for (const [month, snapshot] of Object.entries(snapshots))
        if (listed.has(month) && !(month in rawSnapshots)) rawSnapshots[month] = snapshot;
      const gone = new Set(missing);
      this.update({
        rawSnapshots,
        index: this.state.index.filter((e) => !gone.has(e.month) || e.month in rawSnapshots),
        monthsLoading: false,
      });
    } catch (error) {
      this.update({ loadError: errorMessage(error), monthsLoading: false });
    }
  }

  /** Follows the web view's history moves until the returned function is called. */
  attach(): () => void {
    const stop = this.history.listen((index) => this.onHistoryMove(index));
    return () => {
      stop();
      for (const t of this.timers) clearTimeout(t);
      this.timers.clear();
    };
  }

  // ---------------------------------------------------------------------------------------------
  // The write queue

  /** Runs the task after every earlier one, whether that succeeded or not; the caller sees its own result. */
  enqueue<T>(task: () => Promise<T>): Promise<T> {
    const run = this.tail.then(task);
    this.tail = run.then(
      () => undefined,
      () => undefined,
    );
    return run;
  }

  queueTask<T>(task: (state: StoreState) => Promise<T>): Promise<T> {
    return this.enqueue(() => task(this.state));
  }

  /** Settles once no queued task is left; a task queued while waiting is waited for too. */
  async whenIdle(): Promise<void> {
    let seen: Promise<void>;
    do {
      seen = this.tail;
      await seen;
    } while (seen !== this.tail);
  }

  /** Writes a file whose failure the store itself reports, as the Lot store does. */
  private async reportedWrite(write: () => Promise<void>): Promise<void> {
    try {
      await write();
    } catch (error) {
      this.toast(`저장 실패: ${errorMessage(error)}`, "error");
      throw error;
    }
  }

  // ---------------------------------------------------------------------------------------------
  // Months and settings

  setCurMonth(month: string | null): void {
    this.update({ curMonth: month, cmpMonth: defaultCmpMonth(this.state.index, month) });
  }

  setCmpMonth(month: string | null): void {
    this.update({ cmpMonth: month === "" ? null : month });
  }

  saveSettings(settings: Settings): Promise<void> {
    this.update({ settings });
    // The write takes the settings of the moment it runs, so a quick second change is never overwritten.
    return this.enqueue(() => this.reportedWrite(() => writeSettings(this.bridge, this.state.settings)));
  }

  setUnit(unit: Unit): Promise<void> {
    return this.saveSettings({ ...this.state.settings, displayUnit: unit });
  }

  saveSnapshot(snapshot: StockSnapshot): Promise<void> {
    return this.enqueue(async () => {
      const stored: StockSnapshot = { ...snapshot, rows: assignUids(snapshot.rows) };
      const index = await writeMonth(this.bridge, stored, this.state.index);
      this.update({
        index,
        rawSnapshots: { ...this.state.rawSnapshots, [stored.month]: stored },
        curMonth: stored.month,
        cmpMonth: defaultCmpMonth(index, stored.month),
      });
    });
  }

  deleteSnapshot(month: string): Promise<void> {
    return this.enqueue(async () => {
      if (this.state.rawSnapshots[month] === undefined) throw missingMonth(month);
      const index = await deleteMonthFile(this.bridge, month, this.state.index);
      const rawSnapshots = { ...this.state.rawSnapshots };
      delete rawSnapshots[month];
      const curMonth = this.state.curMonth === month ? (index[0]?.month ?? null) : this.state.curMonth;
      this.update({ index, rawSnapshots, curMonth, cmpMonth: defaultCmpMonth(index, curMonth) });
    });
  }

  moveSnapshot(from: string, to: string, baseDate: string): Promise<void> {
    return this.enqueue(async () => {
      const source = this.state.rawSnapshots[from];
      if (source === undefined) throw missingMonth(from);
      const moved: StockSnapshot = { ...source, month: to, baseDate };
      // Memory follows the disk step by step, so a failure part-way leaves the two in agreement.
      const saved = await writeMonth(this.bridge, moved, this.state.index);
      this.update({
        index: saved,
        rawSnapshots: { ...this.state.rawSnapshots, [to]: moved },
        curMonth: to,
        cmpMonth: defaultCmpMonth(saved, to),
      });
      if (from === to) return;
      const index = await deleteMonthFile(this.bridge, from, saved);
      const rawSnapshots = { ...this.state.rawSnapshots };
      delete rawSnapshots[from];
      this.update({ index, rawSnapshots, cmpMonth: defaultCmpMonth(index, this.state.curMonth) });
    });
  }

  private overlay(month: string, change: (snapshot: StockSnapshot) => StockSnapshot): Promise<void> {
    return this.enqueue(async () => {
      const current = this.state.rawSnapshots[month];
      if (current === undefined) throw missingMonth(month);
      const next = change(current);
      if (next === current) return;
      const index = await writeMonth(this.bridge, next, this.state.index);
      this.update({ index, rawSnapshots: { ...this.state.rawSnapshots, [month]: next } });
    });
  }

  addRow(month: string, row: RowValues): Promise<void> {
    return this.overlay(month, (s) => addRowEdit(s, row));
  }

  editRow(month: string, uid: string, values: RowValues): Promise<void> {
    return this.overlay(month, (s) => editRowEdit(s, uid, values));
  }

  deleteRows(month: string, uids: readonly string[]): Promise<void> {
    return this.overlay(month, (s) => deleteRowsEdit(s, uids));
  }

  restoreRow(month: string, uid: string): Promise<void> {
    return this.overlay(month, (s) => restoreRowChecked(s, uid, this.state.settings.decimals));
  }

  // ---------------------------------------------------------------------------------------------
  // Lot records

  /** Sets the Lot store in memory, then writes it; a failure is shown and passed on, memory keeps the change. */
  private async writeLots(next: LotStore): Promise<void> {
    this.update({ lots: next });
    await this.reportedWrite(() => saveLots(this.bridge, next));
  }

  private lotTask<T = void>(change: (lots: LotStore) => { lots: LotStore; result: T; always?: boolean }) {
    return this.enqueue(async () => {
      const current = this.state.lots;
      const { lots, result, always } = change(current);
      if (lots !== current || always) await this.writeLots(lots);
      return result;
    });
  }

  setStatus(rows: readonly LotRow[], status: string | null): Promise<void> {
    return this.lotTask((lots) => ({
      lots: setLotStatus(lots, rows, status, this.state.settings, this.state.curMonth),
      result: undefined,
    }));
  }

  setReason(rows: readonly LotRow[], reason: string | null): Promise<void> {
    return this.lotTask((lots) => ({
      lots: setLotReason(lots, rows, reason, this.state.settings, this.state.curMonth),
      result: undefined,
    }));
  }

  applyBulk(lines: readonly BulkLine[]): Promise<string | null> {
    return this.lotTask((lots) => {
      const applied = applyBulkLines(lots, lines, this.state.settings, this.state.curMonth);
      return { lots: applied.lots, result: applied.batchId };
    });
  }

  undoBulk(batchId: string): Promise<void> {
    return this.lotTask((lots) => ({ lots: undoBulkBatch(lots, batchId), result: undefined, always: true }));
  }

  addMemo(rows: readonly LotRow[], text: string): Promise<void> {
    return this.lotTask((lots) => ({
      lots: addLotMemo(lots, rows, text, this.state.curMonth),
      result: undefined,
      always: true,
    }));
  }

  deleteHistory(entryId: string): Promise<void> {
    return this.lotTask((lots) => ({
      lots: deleteLotHistory(lots, entryId),
      result: undefined,
      always: true,
    }));
  }

  setReceivedOverride(row: LotRow, date: string | null): Promise<void> {
    return this.lotTask((lots) => ({
      lots: setLotReceivedOverride(lots, row, date, this.state.curMonth),
      result: undefined,
      always: true,
    }));
  }

  setPlanAssignment(row: LotRow, change: PlanAssignment): Promise<void> {
    return this.lotTask((lots) => ({
      lots: setLotPlanAssignment(lots, row, change, this.state.curMonth),
      result: undefined,
    }));
  }

  // ---------------------------------------------------------------------------------------------
  // Item groups, report comments, restore

  saveItemGroups(store: ItemGroupStore | ((current: ItemGroupStore) => ItemGroupStore)): Promise<void> {
    const next = typeof store === "function" ? store(this.state.itemGroups) : store;
    this.update({ itemGroups: next });
    return this.enqueue(() => writeItemGroups(this.bridge, this.state.itemGroups));
  }

  setReportNote(month: string, key: string, text: string): Promise<void> {
    return this.enqueue(async () => {
      const current = this.state.reportNotes;
      const forMonth = { ...(current.notes[month] ?? {}) };
      if (text.trim() === "") delete forMonth[key];
      else forMonth[key] = text;
      const next: ReportNotes = { v: 1, notes: { ...current.notes, [month]: forMonth } };
      this.update({ reportNotes: next });
      await this.reportedWrite(() => saveReportNotes(this.bridge, next));
    });
  }

  restore(data: RestoreData): Promise<void> {
    return this.enqueue(async () => {
      try {
        const index = await restoreAll(this.bridge, data, this.state.index);
        const rawSnapshots: Record<string, StockSnapshot> = {};
        for (const s of data.snapshots) rawSnapshots[s.month] = s;
        this.applyLoaded({ ...data, index, rawSnapshots });
      } catch (error) {
        // Part of the files may already be rewritten: take memory from what the disk now holds.
        try {
          this.applyLoaded(await loadEverything(this.bridge));
        } catch {
          // Memory stays as it was; the restore's own failure is what the user needs to see.
        }
        throw error;
      }
    });
  }

  private applyLoaded(data: LoadedData): void {
    const months = monthsFrom(data);
    this.update({ ...data, ...months });
  }

  // ---------------------------------------------------------------------------------------------
  // Pages, tabs and navigation

  setPage(page: PageId): void {
    this.update({ page });
  }

  setTab(page: PageId, tab: string): void {
    if (page === "status") {
      if (this.state.settings.statusView !== tab) {
        this.saveSettings({ ...this.state.settings, statusView: tab as Settings["statusView"] }).catch(() => {
          // Already shown as a toast.
        });
      }
      return;
    }
    if (page === "change" || page === "plan" || page === "data") {
      if (this.state.tabState[page] !== tab)
        this.update({ tabState: { ...this.state.tabState, [page]: tab } });
    }
  }

  private freshNonce(): number {
    this.lastNonce = Math.max(Date.now(), this.lastNonce + 1);
    return this.lastNonce;
  }

  go(page: PageId, tab: string): void {
    this.batch(() => {
      this.setTab(page, tab);
      this.update({ nav: { page, tab, nonce: this.freshNonce() }, page });
    });
  }

  openDetail(preset: DetailPreset): void {
    const { from: _from, ...rest } = preset;
    void _from;
    const from = this.state.page === "detail" ? {} : { from: this.state.page };
    this.update({ detailPreset: { ...rest, ...from, nonce: this.freshNonce() }, page: "detail" });
  }

  setMeasure(measure: Measure): void {
    this.update({ measure });
  }

  setMode(mode: CompareMode): void {
    this.update({ mode });
  }

  toast(text: string, kind: ToastKind = "ok"): void {
    const id = Date.now() + Math.random();
    this.update({ toasts: [...this.state.toasts, { id, text, kind }] });
    const timer = setTimeout(
      () => {
        this.timers.delete(timer);
        this.update({ toasts: this.state.toasts.filter((t) => t.id !== id) });
      },
      kind === "error" ? ERROR_TOAST_MS : TOAST_MS,
    );
    this.timers.add(timer);
  }

  private currentEntry(): NavEntry {
    const { page } = this.state;
    const entry: NavEntry = { page };
    if (isTabbedPage(page)) entry.tab = this.derive(this.state).tabs[page];
    if (page === "detail" && this.state.detailPreset !== null) entry.preset = this.state.detailPreset;
    return entry;
  }

  private recordHistory(): void {
    if (!this.state.ready || this.state.loadError !== null) return;
    const entry = this.currentEntry();
    const current = this.navList[this.navIndex];
    if (current !== undefined && sameNavEntry(current, entry)) return;
    if (this.navList.length === 0) {
      this.navList = [entry];
      this.navIndex = 0;
      this.history.replace(0);
    } else {
      this.navList = [...this.navList.slice(0, this.navIndex + 1), entry];
      this.navIndex = this.navList.length - 1;
      this.history.push(this.navIndex);
    }
    this.state = { ...this.state, canBack: this.navIndex > 0, canForward: false };
  }

  navBack(): void {
    if (this.navIndex > 0) this.history.back();
  }

  navForward(): void {
    if (this.navIndex < this.navList.length - 1) this.history.forward();
  }

  private onHistoryMove(index: number | null): void {
    if (index === null || index < 0 || index >= this.navList.length) return;
    this.navIndex = index;
    const entry = this.navList[index];
    this.batch(() => {
      if (entry.tab !== undefined && isTabbedPage(entry.page)) this.setTab(entry.page, entry.tab);
      if (entry.page === "detail" && entry.preset !== undefined) {
        if (this.state.detailPreset?.nonce !== entry.preset.nonce) {
          // A fresh nonce makes the detail list apply this step's filters again.
          const preset = { ...entry.preset, nonce: this.freshNonce() };
          this.navList = this.navList.map((e, i) => (i === index ? { ...e, preset } : e));
          this.update({ detailPreset: preset });
        }
      }
      this.update({
        page: entry.page,
        canBack: index > 0,
        canForward: index < this.navList.length - 1,
      });
    });
  }
}
