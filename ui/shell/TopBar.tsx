import { monthLabel } from "../core";
import { formatNumber } from "../spreadsheet";
import { MeasureSelector, SegmentedControl } from "../tables";
import { useStore } from "../store";
import type { PageId, Unit } from "../store";
import { pageInfo } from "./pages";

const MEASURE_PAGES: readonly PageId[] = ["dashboard", "status", "change", "plan"];

export function TopBar({ current }: { current: PageId }) {
  const store = useStore();
  const { index, curMonth, cmpMonth, curSnap, unit } = store;
  const curMeta = index.find((m) => m.month === curMonth);
  const hasMonths = index.length > 0;
  return (
    <header className="topbar">
      <div className="history-buttons">
        <button
          type="button"
          className="icon-button"
          title="뒤로 (마우스 뒤로 버튼 · Alt+←)"
          aria-label="뒤로"
          disabled={!store.canBack}
          onClick={store.navBack}
        >
          ‹
        </button>
        <button
          type="button"
          className="icon-button"
          title="앞으로 (마우스 앞으로 버튼 · Alt+→)"
          aria-label="앞으로"
          disabled={!store.canForward}
          onClick={store.navForward}
        >
          ›
        </button>
      </div>
      <h1 className="page-title">{pageInfo(current).label}</h1>
      {hasMonths && (
        <div className="month-select">
          <label
            title={
              curMeta === undefined
                ? undefined
                : `기준일 ${curMeta.baseDate} · ${formatNumber(curMeta.rowCount, 0)}행 · 파일 ${curMeta.fileName}`
            }
          >
            기준월{" "}
            <select value={curMonth ?? ""} onChange={(e) => store.setCurMonth(e.target.value)}>
              {index.map((m) => (
                <option key={m.month} value={m.month}>
                  {monthLabel(m.month)}
                </option>
              ))}
            </select>
          </label>
          <label>
            비교{" "}
            <select value={cmpMonth ?? ""} onChange={(e) => store.setCmpMonth(e.target.value || null)}>
              <option value="">비교 안 함</option>
              {index
                .filter((m) => m.month !== curMonth)
                .map((m) => (
                  <option key={m.month} value={m.month}>
                    {monthLabel(m.month)}
                  </option>
                ))}
            </select>
          </label>
          {curSnap !== null && <span className="muted">기준일 {curSnap.baseDate}</span>}
        </div>
      )}
      <div className="topbar-right">
        {hasMonths && current !== "report" && (
          <SegmentedControl<Unit>
            title="수량 표시 단위 (원본은 kg, t는 소수 2자리)"
            options={[
              { value: "kg", label: "kg" },
              { value: "t", label: "t" },
            ]}
            value={unit}
            onChange={(u) => {
              store.setUnit(u).catch(() => {
                // The store has shown the failure.
              });
            }}
          />
        )}
        {hasMonths && MEASURE_PAGES.includes(current) && <MeasureSelector />}
      </div>
    </header>
  );
}
