import type { StillRun } from "../core";
import { MONTHS_LOADING, noMovementNote } from "../dashboard";

/** A line's months without movement with where they start; a muted mark while other months are read. */
export function NoMovementCell({
  runs,
  line,
}: {
  runs: ReadonlyMap<string, StillRun> | null;
  line: { lotKey: string } | null;
}) {
  if (line === null) return "";
  if (runs === null)
    return (
      <span className="muted" title={MONTHS_LOADING}>
        …
      </span>
    );
  const run = runs.get(line.lotKey);
  return run === undefined ? "" : <span title={noMovementNote(run)}>{run.months}</span>;
}

/** "무변동 n개월 이상": disabled until every month is read, so it never filters on a partial count. */
export function NoMovementFilter({
  value,
  loading,
  onChange,
}: {
  value: string;
  loading: boolean;
  onChange: (value: string) => void;
}) {
  return (
    <label title={loading ? MONTHS_LOADING : "저장된 월별 재고에서 수량이 그대로인 개월 수 (Lot 기준)"}>
      무변동{" "}
      <input
        type="number"
        min={0}
        placeholder="0"
        style={{ width: 56 }}
        disabled={loading}
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />{" "}
      개월 이상
    </label>
  );
}

/** The Lot panel's fact line: months without movement and where they start, "-" without stock this month. */
export function NoMovementFact({
  runs,
  lotKey,
}: {
  runs: ReadonlyMap<string, StillRun> | null;
  /** Null when the Lot has no stock this month. */
  lotKey: string | null;
}) {
  const run = lotKey === null || runs === null ? undefined : runs.get(lotKey);
  return (
    <>
      <dt>무변동</dt>
      <dd data-testid="lot-no-movement">
        {lotKey === null ? (
          "-"
        ) : runs === null ? (
          <span className="muted">{MONTHS_LOADING}</span>
        ) : run === undefined ? (
          "-"
        ) : (
          <>
            {run.months}개월 <span className="muted small">{noMovementNote(run)}</span>
          </>
        )}
      </dd>
    </>
  );
}
