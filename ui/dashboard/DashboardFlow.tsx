import { formatNumber } from "../spreadsheet";
import type { FlowStrip } from "./dashboardModel";

interface Props {
  /** The muted text after the heading; empty without comparison month. */
  subtitle: string;
  strip: FlowStrip | null;
  decimals: number;
  onOpen: (tab: string) => void;
}

/** Why long-term stock rose or fell: the flow from the comparison month to the current month. */
export function DashboardFlow({ subtitle, strip, decimals, onOpen }: Props) {
  return (
    <section className="card dash-flow">
      <div className="card-head">
        <div>
          <h3 className="card-title">
            장기재고 증감 {subtitle !== "" && <span className="muted card-note">{subtitle}</span>}
          </h3>
        </div>
        {strip !== null && (
          <button type="button" className="link" onClick={() => onOpen("summary")}>
            자세히 →
          </button>
        )}
      </div>
      {strip === null ? (
        <p className="muted">
          상단에서 비교월을 선택하면 전월 대비 장기재고가 왜 늘거나 줄었는지 보여줍니다.
        </p>
      ) : (
        <>
          <div className="dash-flow-strip" data-testid="dash-flow">
            {strip.terms.map((t) => (
              <div key={t.kind} className="dash-flow-step">
                {t.sign !== "" && <span className="dash-flow-sign">{t.sign}</span>}
                <button
                  type="button"
                  className={"dash-flow-term" + (t.kind === "cur" ? " last" : "")}
                  disabled={t.disabled}
                  title={t.disabled ? undefined : `${t.label}: 장기재고 증감 화면에서 보기`}
                  onClick={() => onOpen(t.tab)}
                >
                  <span className="dash-flow-label">{t.label}</span>
                  <span className={"dash-flow-value" + (t.tone === null ? "" : ` ${t.tone}`)}>
                    {formatNumber(t.value, decimals)}
                  </span>
                  {t.kind === "cur" && strip.change !== null && (
                    <span className={`dash-flow-change ${strip.change.dir}`}>
                      {strip.change.dir === "up" ? "▲" : "▼"}
                      {strip.change.amount}
                      {strip.change.relative}
                    </span>
                  )}
                </button>
              </div>
            ))}
          </div>
          <p className="muted small">
            품명·Lot 기준(창고 합산) · 처리 계획과 관계없이 실제 재고 변화
            {strip.increaseLeftOut && " · 기존 Lot 증가 0"}
            {strip.transfers > 0 && (
              <>
                {` · 창고만 옮긴 Lot ${formatNumber(strip.transfers, 0)}건은 증감에서 제외 `}
                <button type="button" className="link" onClick={() => onOpen("transfer")}>
                  창고 이동 보기
                </button>
              </>
            )}
          </p>
        </>
      )}
    </section>
  );
}
