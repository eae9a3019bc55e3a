import { outlookCells, OUTLOOK_TITLE, type OutlookLine } from "./outlookTable";
import type { ReportUnit } from "./reportNumbers";

interface Props {
  lines: readonly OutlookLine[];
  header: readonly string[];
  unit: ReportUnit;
  decimals: number;
  duePlans: boolean;
  assumption: string;
  onDuePlans: (on: boolean) => void;
  onImage: () => void;
  onTable: () => void;
}

/** "향후 6개월 장기재고 전망": what ages into each long-term bucket if nothing comes in or goes out. */
export function OutlookCard(props: Props) {
  return (
    <section className="card report-card outlook-card" data-testid="outlook-card">
      <div className="card-head">
        <h3 className="card-title">{OUTLOOK_TITLE}</h3>
        <div className="card-actions">
          <label className="no-print">
            <input
              type="checkbox"
              checked={props.duePlans}
              onChange={(e) => props.onDuePlans(e.target.checked)}
            />{" "}
            사용·폐기 기한이 있는 Lot은 기한 달부터 빼기
          </label>
          <button type="button" onClick={props.onImage}>
            이미지 복사
          </button>
          <button type="button" onClick={props.onTable}>
            표 복사
          </button>
        </div>
      </div>
      <div className="report-body">
        <table className="report-table">
          <thead>
            <tr>
              {props.header.map((h) => (
                <th key={h}>{h}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {props.lines.map((line) => (
              <tr key={line.month}>
                {outlookCells(line, props.unit, props.decimals).map((text, j) => (
                  <td key={j} className={j === 0 ? undefined : "num"}>
                    {text}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
        <div className="report-foot">
          <span className="muted">{props.assumption}</span>
        </div>
      </div>
    </section>
  );
}
