import {
  detectIssues,
  effectiveRows,
  monthsWithoutMovement,
  planStatusOf,
  statusAtMonth,
  type EvaluatedRow,
  type GroupLookup,
  type HistoryEntry,
  type LotIssue,
  type LotStore,
  type Settings,
  type StillRun,
  type StockSnapshot,
} from "../core";
import { groupOf, hasItemGroups, type ItemGroupStore } from "../import";
import type { DerivedValues, StoreState, TabState } from "./types";
import { evaluatedMonths } from "./evaluatedMonths";

/** Remembers the last result and recomputes only when an argument changed (by identity). */
function memo<A extends unknown[], R>(fn: (...args: A) => R): (...args: A) => R {
  let last: A | null = null;
  let result: R;
  return (...args: A) => {
    if (last === null || args.length !== last.length || args.some((a, i) => !Object.is(a, (last as A)[i]))) {
      result = fn(...args);
      last = args;
    }
    return result;
  };
}

const displaySnapshotCache = new WeakMap<StockSnapshot, StockSnapshot>();

/** A month as the views see it: its effective rows, with counts made from them. */
export function displaySnapshot(raw: StockSnapshot): StockSnapshot {
  if (!raw.edits) return raw;
  let shown = displaySnapshotCache.get(raw);
  if (shown === undefined) {
    const rows = effectiveRows(raw);
    let totalQty = 0;
    for (const r of rows) totalQty += r.qty;
    shown = { ...raw, rows, rowCount: rows.length, totalQty };
    displaySnapshotCache.set(raw, shown);
  }
  return shown;
}

interface MemoIndex {
  latestMemo: Map<string, HistoryEntry>;
  memoCounts: Map<string, number>;
  byLot: Map<string, HistoryEntry[]>;
}

function indexHistory(history: readonly HistoryEntry[]): MemoIndex {
  const latestMemo = new Map<string, HistoryEntry>();
  const memoCounts = new Map<string, number>();
  const byLot = new Map<string, HistoryEntry[]>();
  for (const e of history) {
    let list = byLot.get(e.key);
    if (list === undefined) byLot.set(e.key, (list = []));
    list.push(e);
    if (e.kind !== "memo") continue;
    memoCounts.set(e.key, (memoCounts.get(e.key) ?? 0) + 1);
    const prev = latestMemo.get(e.key);
    // On equal times the later entry wins.
    if (prev === undefined || e.createdAt >= prev.createdAt) latestMemo.set(e.key, e);
  }
  for (const list of byLot.values()) {
    // Stable, so equal times keep the later entry first once reversed.
    list.reverse().sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0));
  }
  return { latestMemo, memoCounts, byLot };
}

function rowsMemo(evaluate: ReturnType<typeof evaluatedMonths>) {
  return memo(
    (
      snap: StockSnapshot | null,
      buckets: Settings["buckets"],
      ageMethod: Settings["ageMethod"],
      meta: LotStore["meta"],
      lookup: GroupLookup | null,
    ): EvaluatedRow[] | null => (snap === null ? null : evaluate(snap, meta, { buckets, ageMethod, lookup })),
  );
}

/**
 * Months without movement of the current month's Lots; null while other months are still being read, since
 * a figure from part of the months would later change. The runs of every month viewed are kept until the
 * stored months change, so switching back and forth between months never counts them again.
 */
function noMovementDeriver(): (
  snapshots: Record<string, StockSnapshot>,
  curMonth: string | null,
  loading: boolean,
) => DerivedValues["noMovement"] {
  const none: ReadonlyMap<string, StillRun> = new Map();
  let countedIn: Record<string, StockSnapshot> | null = null;
  const byMonth = new Map<string, ReadonlyMap<string, StillRun>>();
  return (snapshots, curMonth, loading) => {
    if (loading) return null;
    if (curMonth === null) return none;
    if (snapshots !== countedIn) {
      countedIn = snapshots;
      byMonth.clear();
    }
    let runs = byMonth.get(curMonth);
    if (runs === undefined) {
      const months = Object.entries(snapshots).map(([month, snap]) => ({ month, rows: snap.rows }));
      runs = monthsWithoutMovement(months, curMonth);
      byMonth.set(curMonth, runs);
    }
    return runs;
  };
}

/**
 * The data issues of the current month, checked against the comparison month when that is earlier. Rows keep
 * their objects while their month stays evaluated, so the issues of every pair of rows viewed are kept with
 * them: switching back to a month or comparison seen before does not check every line again.
 */
function issuesDeriver(): (
  curRows: EvaluatedRow[],
  cmpRows: EvaluatedRow[] | null,
  curSnap: StockSnapshot | null,
  earlier: boolean,
) => LotIssue[] {
  const withoutCmp: EvaluatedRow[] = [];
  const kept = new WeakMap<
    EvaluatedRow[],
    WeakMap<EvaluatedRow[], { baseDate: string; issues: LotIssue[] }>
  >();
  const none: LotIssue[] = [];
  return (curRows, cmpRows, curSnap, earlier) => {
    if (curSnap === null) return none;
    const against = earlier ? cmpRows : null;
    let byCmp = kept.get(curRows);
    if (byCmp === undefined) kept.set(curRows, (byCmp = new WeakMap()));
    const known = byCmp.get(against ?? withoutCmp);
    if (known !== undefined && known.baseDate === curSnap.baseDate) return known.issues;
    const issues = detectIssues(curRows, against, curSnap.baseDate);
    byCmp.set(against ?? withoutCmp, { baseDate: curSnap.baseDate, issues });
    return issues;
  };
}

/** The derived values of the store, each recomputed only when its own inputs change. */
export function createDeriver(): (state: StoreState) => DerivedValues {
  const snapshotsOf = memo((raw: Record<string, StockSnapshot>) => {
    const out: Record<string, StockSnapshot> = {};
    for (const [month, snap] of Object.entries(raw)) out[month] = displaySnapshot(snap);
    return out;
  });
  const lookupOf = memo((groups: ItemGroupStore): GroupLookup | null =>
    hasItemGroups(groups) ? (name: string) => groupOf(groups, name) : null,
  );
  // Separate memos so that switching the comparison month leaves the current rows alone.
  const evaluate = evaluatedMonths();
  const rowsOf = rowsMemo(evaluate);
  const cmpRowsOf = rowsMemo(evaluate);
  const statusOf = memo(planStatusOf);
  const statusAtOf = memo((history: LotStore["history"], meta: LotStore["meta"], month: string | null) =>
    statusAtMonth(history, meta, month),
  );
  const checksOf = issuesDeriver();
  const historyOf = memo((history: LotStore["history"]) => {
    const index = indexHistory(history);
    return {
      lastMemo: (lotKey: string) => index.latestMemo.get(lotKey)?.content ?? "",
      memoCount: (lotKey: string) => index.memoCounts.get(lotKey) ?? 0,
      historyOf: (lotKey: string) => index.byLot.get(lotKey) ?? [],
    };
  });
  const tabsOf = memo((tabState: TabState, statusView: Settings["statusView"]) => ({
    ...tabState,
    status: statusView ?? "wh",
  }));
  const noMovementOf = noMovementDeriver();
  const EMPTY_ROWS: EvaluatedRow[] = [];

  return (state) => {
    const { settings, lots, curMonth, cmpMonth } = state;
    const snapshots = snapshotsOf(state.rawSnapshots);
    const curSnap = curMonth === null ? null : (snapshots[curMonth] ?? null);
    const cmpSnap = cmpMonth === null ? null : (snapshots[cmpMonth] ?? null);
    const unit = settings.displayUnit === "t" ? "t" : "kg";
    const decimals = unit === "t" ? 2 : settings.decimals;
    const lookup = lookupOf(state.itemGroups);
    const { buckets, ageMethod } = settings;
    const curRows = rowsOf(curSnap, buckets, ageMethod, lots.meta, lookup) ?? EMPTY_ROWS;
    const cmpRows = cmpRowsOf(cmpSnap, buckets, ageMethod, lots.meta, lookup);
    const earlier = cmpMonth !== null && curMonth !== null && cmpMonth < curMonth;
    return {
      snapshots,
      curSnap,
      cmpSnap,
      unit,
      decimals,
      curRows,
      cmpRows,
      statusOf: statusOf(lots.meta),
      statusAtCmp: statusAtOf(lots.history, lots.meta, cmpMonth),
      checks: checksOf(curRows, cmpRows, curSnap, earlier),
      hasGroups: lookup !== null,
      noMovement: noMovementOf(snapshots, curMonth, state.monthsLoading),
      ...historyOf(lots.history),
      tabs: tabsOf(state.tabState, settings.statusView),
    };
  };
}
