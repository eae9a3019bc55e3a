import type { ReactNode } from "react";
import {
  comparisonLine,
  oneDecimal,
  ratioNotes,
  shown,
  withUnit,
  type MeasureDisplay,
} from "./dashboardFormat";
import type { HeadlineFigures } from "./dashboardModel";
import type { RatioPoint } from "./ratioSeries";
import { Sparkline } from "./Sparkline";

function ComparisonLineView({ now, then, decimals }: { now: number; then: number | null; decimals: number }) {
  const line = comparisonLine(now, then, decimals);
  if (line.kind === "none" || line.kind === "same")
    return <span className="dash-cmp muted">{line.text}</span>;
  return (
    <span className="dash-cmp">
      <span className={line.kind}>
        {line.mark}
        {line.amount}
        {line.relative}
      </span>
      <span className="muted">{line.suffix}</span>
    </span>
  );
}

function CardBody({ title, value, children }: { title: ReactNode; value: ReactNode; children: ReactNode }) {
  return (
    <>
      <span className="dash-figure-title">{title}</span>
      <span className="dash-figure-value">{value}</span>
      {children}
    </>
  );
}

interface Props {
  figures: HeadlineFigures;
  display: MeasureDisplay;
  /** Null while the other months are still being read. */
  series: readonly RatioPoint[] | null;
  target: number | null;
  /** An extra line under the total's comparison. */
  totalNote?: ReactNode;
  onLongTerm: () => void;
  onSetTarget: () => void;
}

/** Total stock, long-term stock and the long-term ratio, each against the comparison month. */
export function DashboardFigures({
  figures,
  display,
  series,
  target,
  totalNote,
  onLongTerm,
  onSetTarget,
}: Props) {
  const notes = ratioNotes(figures.ratioNow, figures.ratioThen, target);
  return (
    <div className="dash-figures">
      <div className="card dash-figure dash-total">
        <CardBody title="전체 재고" value={withUnit(shown(figures.totalNow, display), display)}>
          <ComparisonLineView
            now={shown(figures.totalNow, display)}
            then={figures.totalThen === null ? null : shown(figures.totalThen, display)}
            decimals={display.decimals}
          />
          {totalNote}
        </CardBody>
      </div>
      <button
        type="button"
        className="card dash-figure dash-long"
        title="장기재고 Lot을 세부 리스트로"
        data-testid="dash-long"
        onClick={onLongTerm}
      >
        <CardBody title="장기재고" value={withUnit(shown(figures.longNow, display), display)}>
          <ComparisonLineView
            now={shown(figures.longNow, display)}
            then={figures.longThen === null ? null : shown(figures.longThen, display)}
            decimals={display.decimals}
          />
        </CardBody>
      </button>
      <div className="card dash-figure">
        <CardBody
          title={
            <>
              장기재고 비율 <span className="muted">(수량 기준)</span>
            </>
          }
          value={
            <span className="dash-ratio">
              <span data-testid="dash-ratio">{oneDecimal(figures.ratioNow)}%</span>
              {series === null ? (
                <span className="muted">추이 읽는 중…</span>
              ) : (
                <Sparkline series={series} target={target} />
              )}
            </span>
          }
        >
          <div className="dash-cmp">
            {notes.previous !== null && <span className="muted">{notes.previous}</span>}
            {notes.target === null ? (
              <button type="button" className="link" onClick={onSetTarget}>
                목표 설정
              </button>
            ) : (
              <>
                {notes.target.lead}
                <span className={notes.target.met ? "met" : "up"}>{notes.target.verdict}</span>
              </>
            )}
          </div>
        </CardBody>
      </div>
    </div>
  );
}
