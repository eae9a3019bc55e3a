import { useEffect, useMemo, useState } from "react";
import type { EvaluatedRow } from "../core";
import { formatNumber } from "../spreadsheet";
import { useStore, useStoreActions } from "../store";
import type { PageId } from "../store";
import { APP_VERSION } from "../version";
import { inspectionCount, longTermLots, PAGES, undecidedLotCount } from "./pages";

export { APP_VERSION };

/** The running program's version as the host reports it; the built-in one until it answers. */
function useAppVersion(fixed: string | undefined): string {
  const { bridge } = useStoreActions();
  const [reported, setReported] = useState<string | null>(null);
  useEffect(() => {
    if (fixed !== undefined) return;
    let live = true;
    bridge.appInfo().then(
      (info) => live && setReported(info.version),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [bridge, fixed]);
  return fixed ?? reported ?? APP_VERSION;
}

// A month's rows keep their array while the month stays evaluated, and a plan change keeps them too, so
// switching back to a month or changing a plan counts the month's long-term Lots without going through
// every line again.
const longTermLotsOfRows = new WeakMap<readonly EvaluatedRow[], string[]>();

function longTermLotsOf(rows: readonly EvaluatedRow[]): string[] {
  let lots = longTermLotsOfRows.get(rows);
  if (lots === undefined) longTermLotsOfRows.set(rows, (lots = longTermLots(rows)));
  return lots;
}

export function Sidebar({ current, version }: { current: PageId; version?: string }) {
  const noData = useStore((s) => s.index.length === 0);
  const curRows = useStore((s) => s.curRows);
  const statusOf = useStore((s) => s.statusOf);
  const checks = useStore((s) => s.checks);
  const curSnap = useStore((s) => s.curSnap);
  const { setPage, bridge } = useStoreActions();
  const shownVersion = useAppVersion(version);
  const planBadge = useMemo(() => undecidedLotCount(longTermLotsOf(curRows), statusOf), [curRows, statusOf]);
  const dataBadge = useMemo(() => inspectionCount(checks, curSnap), [checks, curSnap]);
  const badges: Partial<Record<PageId, { n: number; tone: string }>> = {
    plan: { n: planBadge, tone: "amber" },
    data: { n: dataBadge, tone: "red" },
  };
  return (
    <nav className="sidebar" aria-label="페이지">
      <div className="brand">
        <div className="brand-title">원료 장기재고</div>
        <div className="brand-version">
          Kestrova v<span data-testid="app-version">{shownVersion}</span>
          <span data-testid="bridge-kind" hidden>
            {bridge.kind}
          </span>
        </div>
      </div>
      <ul className="nav-list">
        {PAGES.map((p) => {
          const badge = badges[p.id];
          return (
            <li key={p.id} className={p.id === "data" ? "nav-sep" : undefined}>
              <button
                type="button"
                className={"nav-item" + (p.id === current ? " active" : "")}
                title={p.hint}
                aria-current={p.id === current ? "page" : undefined}
                disabled={noData && p.needsData}
                onClick={() => setPage(p.id)}
              >
                <span>{p.label}</span>
                {badge !== undefined && badge.n > 0 && (
                  <span className={`badge ${badge.tone}`}>{formatNumber(badge.n, 0)}</span>
                )}
              </button>
            </li>
          );
        })}
      </ul>
      <div className="sidebar-foot" title="모든 데이터는 이 PC에만 저장됩니다">
        🔒 PC 내 저장 전용
      </div>
    </nav>
  );
}
