import {
  evaluateRows,
  longTermRatio,
  sortBuckets,
  type AgeMethod,
  type Bucket,
  type LotRecords,
  type SnapshotMeta,
  type StockSnapshot,
} from "../core";

export interface RatioPoint {
  month: string;
  ratio: number;
}

export interface RatioSeriesInput {
  index: readonly SnapshotMeta[];
  curMonth: string | null;
  /** The months as the views see them (effective rows), by month. */
  snapshots: Readonly<Record<string, StockSnapshot>>;
  buckets: Bucket[];
  ageMethod: AgeMethod;
  lots: LotRecords;
}

const SERIES_LENGTH = 12;

/** The last twelve stored months up to the current one, oldest first. */
export function seriesMonths(index: readonly SnapshotMeta[], curMonth: string | null): string[] {
  if (curMonth === null) return [];
  const months = index
    .map((m) => m.month)
    .filter((m) => m <= curMonth)
    .sort();
  return months.slice(-SERIES_LENGTH);
}

/** Only the age boundaries decide a row's bucket, so renaming or recolouring a bucket keeps the ratios. */
function ageingKey(buckets: readonly Bucket[], ageMethod: AgeMethod): string {
  return (
    ageMethod +
    "|" +
    sortBuckets(buckets)
      .map((b) => b.maxMonths ?? "∞")
      .join(",")
  );
}

function sameOverrides(a: LotRecords, b: LotRecords): boolean {
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((k) => b[k] !== undefined && b[k].receivedOverride === a[k].receivedOverride);
}

interface MonthEntry {
  snap: StockSnapshot;
  ageing: string;
  overrides: LotRecords;
  ratio: number;
}

/**
 * The long-term ratio of each of the last twelve months, every month aged again with today's buckets, age
 * method and receipt-date overrides. Ageing twelve whole months is the dashboard's dearest step, so each
 * month's ratio is kept until one of those inputs changes: a plan change or a new measure leaves it alone.
 */
export function createRatioSeries(): (input: RatioSeriesInput) => RatioPoint[] {
  const byMonth = new Map<string, MonthEntry>();
  let lastLots: LotRecords | null = null;
  let overrides: LotRecords = {};
  let lastSeries: RatioPoint[] = [];

  const overridesOf = (lots: LotRecords): LotRecords => {
    if (lots === lastLots) return overrides;
    lastLots = lots;
    const next: LotRecords = {};
    for (const key of Object.keys(lots)) {
      if (typeof lots[key].receivedOverride === "string") next[key] = lots[key];
    }
    // Keep the old object when only plans or reasons changed, so the months below stay cached.
    if (!sameOverrides(next, overrides)) overrides = next;
    return overrides;
  };

  return (input) => {
    const ageing = ageingKey(input.buckets, input.ageMethod);
    const current = overridesOf(input.lots);
    const settings = { buckets: input.buckets, ageMethod: input.ageMethod };
    const series: RatioPoint[] = [];
    for (const month of seriesMonths(input.index, input.curMonth)) {
      const snap = input.snapshots[month];
      if (snap === undefined) continue;
      let entry = byMonth.get(month);
      if (
        entry === undefined ||
        entry.snap !== snap ||
        entry.ageing !== ageing ||
        entry.overrides !== current
      ) {
        const ratio = longTermRatio(evaluateRows(snap, settings, current));
        entry = { snap, ageing, overrides: current, ratio };
        byMonth.set(month, entry);
      }
      series.push({ month, ratio: entry.ratio });
    }
    for (const month of byMonth.keys()) if (input.snapshots[month] === undefined) byMonth.delete(month);
    const unchanged =
      series.length === lastSeries.length &&
      series.every((p, i) => p.month === lastSeries[i].month && p.ratio === lastSeries[i].ratio);
    if (!unchanged) lastSeries = series;
    return lastSeries;
  };
}
