import {
  PROVISION_HEADER,
  PROVISION_TITLE,
  NO_AMOUNT_NOTICE,
  provisionCells,
  type ProvisionLine,
} from "./provision";

interface Props {
  /** Null for a month without amounts. */
  lines: readonly ProvisionLine[] | null;
  onImage: () => void;
  onTable: () => void;
  onSettings: () => void;
}

/** The provision estimate: each bucket's amount times the rate finance set for it. */
export function ProvisionCard({ lines, onImage, onTable, onSettings }: Props) {
  return (
    <section className="card report-card" data-testid="provision-card">
      <div className="card-head">
        <h3 className="card-title">{PROVISION_TITLE}</h3>
        {lines !== null && (
          <div className="card-actions">
            <button type="button" onClick={onImage}>
              이미지 복사
            </button>
            <button type="button" onClick={onTable}>
              표 복사
            </button>
          </div>
        )}
      </div>
      <div className="report-body">
        {lines === null ? (
          <p className="notice">{NO_AMOUNT_NOTICE}</p>
        ) : (
          <table className="report-table">
            <thead>
              <tr>
                {PROVISION_HEADER.map((h) => (
                  <th key={h}>{h}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {lines.map((line, i) => (
                <tr key={i} className={line.kind === "total" ? "total" : undefined}>
                  {provisionCells(line).map((text, j) => (
                    <td key={j} className={j === 0 ? undefined : "num"}>
                      {text}
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        )}
        <div className="report-foot">
          <span className="muted">구간별 금액(재고 파일 그대로) × 충당률</span>
          <button type="button" className="link" onClick={onSettings}>
            충당률 설정
          </button>
        </div>
      </div>
    </section>
  );
}
