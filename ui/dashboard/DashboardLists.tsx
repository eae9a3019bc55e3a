import { NO_STATUS_LABEL } from "../core";
import { PlanBars, PlanLegend } from "../planning";
import { formatNumber } from "../spreadsheet";
import { shownBreakdown } from "../tables";
import { shown, withUnit, type MeasureDisplay } from "./dashboardFormat";
import type { PlanProgress, TodoCard, TopItem } from "./dashboardModel";
import { BLANK_ITEM_LABEL } from "../tables";

export function TodoCards({
  cards,
  display,
  onOpen,
}: {
  cards: readonly TodoCard[];
  display: MeasureDisplay;
  onOpen: (card: TodoCard) => void;
}) {
  return (
    <section className="dash-todo">
      <h3 className="dash-section-title">
        이번 달 할 일 <span className="muted card-note">카드를 누르면 해당 Lot만 세부 리스트로</span>
      </h3>
      <div className="dash-todo-cards">
        {cards.map((c, i) => (
          <button
            key={i}
            type="button"
            className="card dash-todo-card"
            data-testid={`dash-todo-${i}`}
            disabled={c.uids.length === 0}
            onClick={() => onOpen(c)}
          >
            <span className="dash-todo-tag">{c.tag}</span>
            <span className="dash-todo-title">{c.title}</span>
            <span className="dash-todo-value">
              {c.loading ? "…" : `${formatNumber(c.lots, 0)}건`}
              {c.uids.length > 0 && ` · ${withUnit(shown(c.value, display), display)}`}
            </span>
            <span className="muted small">{c.description}</span>
          </button>
        ))}
      </div>
    </section>
  );
}

export function TopItemsCard({
  items,
  display,
  onItem,
  onMore,
}: {
  items: readonly TopItem[];
  display: MeasureDisplay;
  onItem: (name: string) => void;
  onMore: () => void;
}) {
  return (
    <section className="card dash-half">
      <div className="card-head">
        <h3 className="card-title">
          장기재고 많은 품목{" "}
          <span className="muted card-note">상위 5개 · 줄을 누르면 그 품목의 장기 Lot을 세부 리스트로</span>
        </h3>
        <button type="button" className="link" onClick={onMore}>
          재고 현황 →
        </button>
      </div>
      {items.length === 0 ? (
        <p className="muted">장기재고가 없습니다.</p>
      ) : (
        <ul className="dash-top">
          {items.map((item) => {
            const name = item.name === "" ? BLANK_ITEM_LABEL : item.name;
            return (
              <li key={item.name}>
                <button type="button" className="dash-top-line" onClick={() => onItem(item.name)}>
                  <span className="dash-top-name" title={name}>
                    {name}
                  </span>
                  <span className="dash-top-bar">
                    <span style={{ width: `${item.width}%` }} />
                  </span>
                  <span className="dash-top-value">
                    {formatNumber(shown(item.value, display), display.decimals)}
                    {item.change !== null && (
                      <span className={item.change.dir}>
                        {" "}
                        {item.change.dir === "up" ? "▲" : "▼"}
                        {formatNumber(shown(item.change.amount, display), display.decimals)}
                      </span>
                    )}
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

export function PlanProgressCard({
  progress,
  monthText,
  display,
  onStatus,
  onMore,
}: {
  progress: PlanProgress;
  monthText: string;
  display: MeasureDisplay;
  onStatus: (statusId: string) => void;
  onMore: () => void;
}) {
  const entries = shownBreakdown(progress.entries, display.measure, display.unit);
  let note = `${monthText} 장기재고 기준`;
  if (progress.undecidedShare !== null) note += ` · ${NO_STATUS_LABEL} ${progress.undecidedShare}%`;
  return (
    <section className="card dash-half">
      <div className="card-head">
        <h3 className="card-title">
          처리 계획 진행 <span className="muted card-note">{note}</span>
        </h3>
        <button type="button" className="link" onClick={onMore}>
          처리 계획 →
        </button>
      </div>
      <PlanBars entries={entries} curLabel={monthText} decimals={display.decimals} />
      <PlanLegend entries={entries} decimals={display.decimals} onPick={onStatus} />
    </section>
  );
}
