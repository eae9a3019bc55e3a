import {
  evaluateRows,
  shareLotIds,
  type EvaluatedRow,
  type GroupLookup,
  type LotRecord,
  type LotRecords,
  type Settings,
  type StockSnapshot,
} from "../core";

/** What an evaluation reads besides the month and the Lot records. */
export interface EvaluationBasis {
  buckets: Settings["buckets"];
  ageMethod: Settings["ageMethod"];
  lookup: GroupLookup | null;
}

interface Entry {
  /** The rows, and the Lot records they were evaluated with. */
  rows: EvaluatedRow[];
  meta: LotRecords;
}

/**
 * Only the bucket bounds in settings order decide a row's bucket; names, colours and ids do not, and a
 * settings record saved again with equal buckets keeps every evaluated month.
 */
function bucketBounds(buckets: Settings["buckets"]): string {
  return buckets.map((b) => (b.maxMonths == null ? "-" : String(b.maxMonths))).join(",");
}

function recordOf(records: LotRecords, key: string): LotRecord | undefined {
  return Object.prototype.hasOwnProperty.call(records, key) ? records[key] : undefined;
}

/** The Lot keys whose receipt-date override, the one field of a Lot record that evaluation reads, differs. */
export function lotsChangedForEvaluation(before: LotRecords, after: LotRecords): Set<string> {
  const changed = new Set<string>();
  const differs = (key: string) =>
    recordOf(before, key)?.receivedOverride !== recordOf(after, key)?.receivedOverride;
  for (const key of Object.keys(after))
    if (recordOf(before, key) !== after[key] && differs(key)) changed.add(key);
  for (const key of Object.keys(before))
    if (recordOf(after, key) === undefined && differs(key)) changed.add(key);
  return changed;
}

/**
 * The store's evaluated months, quantities in kilograms whatever the display unit. A month is evaluated
 * once and kept while the bucket bounds, the age method and the item groups stay, and a change of the Lot
 * records re-evaluates only the rows of the Lots whose receipt-date override changed, so every other row
 * keeps its object; a plan, reason, owner or memo change keeps the month's rows as they are.
 */
export function evaluatedMonths() {
  let basis: { bounds: string; ageMethod: string; lookup: GroupLookup | null } | null = null;
  let entries = new WeakMap<StockSnapshot, Entry>();
  let lastDiff: { before: LotRecords; after: LotRecords; changed: Set<string> } | null = null;

  const changedBetween = (before: LotRecords, after: LotRecords): Set<string> => {
    if (lastDiff === null || lastDiff.before !== before || lastDiff.after !== after)
      lastDiff = { before, after, changed: lotsChangedForEvaluation(before, after) };
    return lastDiff.changed;
  };

  const refresh = (snap: StockSnapshot, entry: Entry, meta: LotRecords, b: EvaluationBasis): void => {
    const changed = changedBetween(entry.meta, meta);
    entry.meta = meta;
    if (changed.size === 0) return;
    const at: number[] = [];
    for (let i = 0; i < entry.rows.length; i++) if (changed.has(entry.rows[i].lotKey)) at.push(i);
    if (at.length === 0) return;
    const fresh = evaluateRows(
      { rows: at.map((i) => snap.rows[i]), baseDate: snap.baseDate },
      b,
      meta,
      b.lookup,
    );
    entry.rows = patched(entry.rows, at, fresh);
  };

  return (snap: StockSnapshot, meta: LotRecords, b: EvaluationBasis): EvaluatedRow[] => {
    const bounds = bucketBounds(b.buckets);
    if (
      basis === null ||
      basis.bounds !== bounds ||
      basis.ageMethod !== b.ageMethod ||
      basis.lookup !== b.lookup
    ) {
      basis = { bounds, ageMethod: b.ageMethod, lookup: b.lookup };
      entries = new WeakMap();
    }
    let entry = entries.get(snap);
    if (entry === undefined) {
      entry = { rows: evaluateRows(snap, b, meta, b.lookup), meta };
      entries.set(snap, entry);
    } else if (entry.meta !== meta) refresh(snap, entry, meta, b);
    return entry.rows;
  };
}

function patched(
  rows: EvaluatedRow[],
  at: readonly number[],
  fresh: readonly EvaluatedRow[],
): EvaluatedRow[] {
  const out = rows.slice();
  for (let k = 0; k < at.length; k++) out[at[k]] = fresh[k];
  shareLotIds(rows, out);
  return out;
}
