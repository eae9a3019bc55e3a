import {
  bucketIndexOf,
  formatDate,
  lotReceivedDate,
  makeLotKey,
  monthsBetween,
  parseDate,
  sortBuckets,
  type AgeMethod,
  type Bucket,
  type LotRecords,
  type SnapshotMeta,
  type StockSnapshot,
} from "../core";

/** A stored month's stock per sorted bucket index, −1 included, at index + 1; quantities in kilograms. */
export interface MonthBuckets {
  qty: Float64Array;
  amount: Float64Array;
  /** Distinct Lots per bucket, counted when first asked for: few users chart Lot counts. */
  lots(): Int32Array;
}

export interface RatioPoint {
  month: string;
  ratio: number;
  buckets: MonthBuckets;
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

/** `lotKey` → the valid receipt dates set by hand. */
type Overrides = ReadonlyMap<string, string>;

function overridesOf(lots: LotRecords): Overrides {
  const out = new Map<string, string>();
  for (const key of Object.keys(lots)) {
    const parts = parseDate(lots[key].receivedOverride);
    if (parts !== null) out.set(key, formatDate(parts.year, parts.month, parts.day));
  }
  return out;
}

function sameOverrides(a: Overrides, b: Overrides): boolean {
  if (a.size !== b.size) return false;
  for (const [key, date] of a) if (b.get(key) !== date) return false;
  return true;
}

interface MonthProfile {
  ratio: number;
  buckets: MonthBuckets;
}

/**
 * The long-term ratio and the stock per bucket of one month aged with the given buckets and receipt dates:
 * the same ageing as the month's evaluated rows, but only the bucket of each line is worked out, once per
 * receipt date, because twelve full evaluations would cost the dashboard its start-up time.
 */
export function monthProfile(
  snap: Pick<StockSnapshot, "rows" | "baseDate">,
  sortedBuckets: readonly Bucket[],
  ageMethod: AgeMethod,
  overrides: Overrides,
): MonthProfile {
  const bucketOfDate = new Map<string, number>();
  const bucketOf = (row: StockSnapshot["rows"][number]): number => {
    const date =
      (overrides.size === 0 ? undefined : overrides.get(makeLotKey(row.itemName, row.lot))) ??
      lotReceivedDate(row.lot);
    if (date === null) return -1;
    let bucket = bucketOfDate.get(date);
    if (bucket === undefined) {
      bucket = bucketIndexOf(monthsBetween(date, snap.baseDate, ageMethod), sortedBuckets);
      bucketOfDate.set(date, bucket);
    }
    return bucket;
  };
  const width = sortedBuckets.length + 1;
  const qty = new Float64Array(width);
  const amount = new Float64Array(width);
  const rowBuckets = new Int16Array(snap.rows.length);
  let total = 0;
  let longTerm = 0;
  snap.rows.forEach((row, i) => {
    const q = row.qty ?? 0;
    const bucket = bucketOf(row);
    rowBuckets[i] = bucket;
    total += q;
    qty[bucket + 1] += q;
    amount[bucket + 1] += row.amount ?? 0;
    if (bucket > 0) longTerm += q;
  });
  let lots: Int32Array | null = null;
  const countLots = (): Int32Array => {
    const counts = new Int32Array(width);
    const seen = new Set<string>();
    snap.rows.forEach((row, i) => {
      const key = makeLotKey(row.itemName, row.lot);
      if (seen.size !== seen.add(key).size) counts[rowBuckets[i] + 1]++;
    });
    return counts;
  };
  return {
    ratio: total === 0 ? 0 : (longTerm / total) * 100,
    buckets: { qty, amount, lots: () => (lots ??= countLots()) },
  };
}

interface MonthEntry {
  snap: StockSnapshot;
  ageing: string;
  overrides: Overrides;
  profile: MonthProfile;
}

/**
 * The long-term ratio of each of the last twelve months, every month aged again with today's buckets, age
 * method and receipt-date overrides. Ageing twelve whole months is the dashboard's dearest step, so each
 * month's ratio is kept until one of those inputs changes: a plan change or a new measure leaves it alone.
 */
export function createRatioSeries(): (input: RatioSeriesInput) => RatioPoint[] {
  const byMonth = new Map<string, MonthEntry>();
  let lastLots: LotRecords | null = null;
  let overrides: Overrides = new Map();
  let lastSeries: RatioPoint[] = [];

  const currentOverrides = (lots: LotRecords): Overrides => {
    if (lots === lastLots) return overrides;
    lastLots = lots;
    const next = overridesOf(lots);
    // Keep the old map when only plans or reasons changed, so the months below stay cached.
    if (!sameOverrides(next, overrides)) overrides = next;
    return overrides;
  };

  return (input) => {
    const ageing = ageingKey(input.buckets, input.ageMethod);
    const current = currentOverrides(input.lots);
    const sorted = sortBuckets(input.buckets);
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
        const profile = monthProfile(snap, sorted, input.ageMethod, current);
        entry = { snap, ageing, overrides: current, profile };
        byMonth.set(month, entry);
      }
      series.push({ month, ratio: entry.profile.ratio, buckets: entry.profile.buckets });
    }
    for (const month of byMonth.keys()) if (input.snapshots[month] === undefined) byMonth.delete(month);
    const unchanged =
      series.length === lastSeries.length &&
      series.every((p, i) => p.month === lastSeries[i].month && p.buckets === lastSeries[i].buckets);
    if (!unchanged) lastSeries = series;
    return lastSeries;
  };
}
