import type { StatusBreakdownEntry } from "../core";
import { formatNumber } from "../spreadsheet";
import { barSegments, currentShare, legendDelta } from "./planBarsModel";

export interface PlanBarsProps {
  /** Plan entries in display order, as `statusBreakdown` gives them. */
  entries: readonly StatusBreakdownEntry[];
  /** Label of the current month's bar. */
  curLabel: string;
  /** Label of the comparison bar; the comparison bar is drawn only when this is given. */
  cmpLabel?: string | null;
  decimals: number;
}

function Bar({ label, segments }: { label: string; segments: ReturnType<typeof barSegments> }) {
  return (
    <div className="plan-bar-line">
      <span className="plan-bar-label">{label}</span>
      <div className="plan-bar" role="img" aria-label={label}>
        {segments.map((s) =>
          s.width > 0 ? (
            <span
              key={s.id}
              className="plan-bar-seg"
              data-status={s.id}
              title={s.tooltip}
              style={{ width: `${s.width}%`, background: s.color }}
            />
          ) : null,
        )}
      </div>
    </div>
  );
}

/** Stacked bars of the plan shares: the comparison month's (when labelled) above the current month's. */
export function PlanBars({ entries, curLabel, cmpLabel, decimals }: PlanBarsProps) {
  const showPrev = cmpLabel != null && entries.some((e) => e.prev !== null);
  return (
    <div className="plan-bars">
      {showPrev && <Bar label={cmpLabel} segments={barSegments(entries, (e) => e.prev ?? 0, decimals)} />}
      <Bar label={curLabel} segments={barSegments(entries, (e) => e.cur, decimals)} />
    </div>
  );
}

export interface PlanLegendProps {
  entries: readonly StatusBreakdownEntry[];
  decimals: number;
  onPick: (entryId: string) => void;
}

/** One chip per plan entry with its value, share and change; a chip opens that plan's Lots. */
export function PlanLegend({ entries, decimals, onPick }: PlanLegendProps) {
  return (
    <div className="plan-legend">
      {entries.map((e) => {
        const delta = legendDelta(e, decimals);
        return (
          <button
            key={e.id}
            type="button"
            className="plan-chip"
            data-status={e.id}
            onClick={() => onPick(e.id)}
          >
            <span className="dot" style={{ background: e.color }} />
            <b>{e.name}</b> {formatNumber(e.cur, decimals)}
            <span className="muted"> · {currentShare(entries, e)}%</span>
            {delta && (
              <>
                {" "}
                <span className={delta.rise ? "up" : "down"}>
                  {delta.arrow}
                  {delta.text}
                </span>
              </>
            )}
          </button>
        );
      })}
    </div>
  );
}
