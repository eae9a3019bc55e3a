import type { EvaluatedRow } from "./types";

/** Σ qty × months ÷ Σ qty over the lines of known age, and how many Lots were left out for want of an age. */
export interface AgeAverage {
  /** Null when no line of known age holds stock. */
  months: number | null;
  unknownLots: number;
}

/** Running sums of one group; merge several to get the average of their union. */
export interface AgeSums {
  weighted: number;
  qty: number;
  /** `lotKey`s of the lines without an age; a Set so a Lot in two groups counts once in a union. */
  unknown: Set<string> | null;
}

type AgeRow = Pick<EvaluatedRow, "lotKey" | "qty" | "months">;

export function newAgeSums(): AgeSums {
  return { weighted: 0, qty: 0, unknown: null };
}

/** Lines holding no stock (0 or less) carry no weight and are not counted as unknown either. */
export function addAgeRow(sums: AgeSums, row: AgeRow): void {
  if (!(row.qty > 0)) return;
  if (row.months === null) {
    (sums.unknown ??= new Set()).add(row.lotKey);
    return;
  }
  sums.weighted += row.qty * row.months;
  sums.qty += row.qty;
}

export function mergeAgeSums(target: AgeSums, source: AgeSums): void {
  target.weighted += source.weighted;
  target.qty += source.qty;
  if (source.unknown !== null) for (const k of source.unknown) (target.unknown ??= new Set()).add(k);
}

export function ageAverage(sums: AgeSums): AgeAverage {
  return {
    months: sums.qty > 1e-9 ? sums.weighted / sums.qty : null,
    unknownLots: sums.unknown?.size ?? 0,
  };
}

/** The quantity-weighted average age of all rows. */
export function averageAge(rows: readonly AgeRow[]): AgeAverage {
  const sums = newAgeSums();
  for (const r of rows) addAgeRow(sums, r);
  return ageAverage(sums);
}

/** Age sums per group key, for tables that show one average per line and one over the kept lines. */
export function ageSumsByKey<R extends AgeRow>(
  rows: readonly R[],
  keyOf: (row: R) => string,
): Map<string, AgeSums> {
  const out = new Map<string, AgeSums>();
  for (const r of rows) {
    const key = keyOf(r);
    let sums = out.get(key);
    if (sums === undefined) out.set(key, (sums = newAgeSums()));
    addAgeRow(sums, r);
  }
  return out;
}
