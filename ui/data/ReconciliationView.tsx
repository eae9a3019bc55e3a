import type { ImportReport } from "../core";
import {
  quantityReconciliation,
  reconciliationCountText,
  reconciliationFootnote,
  reconciliationValueText,
} from "../import";

interface Props {
  report: ImportReport;
  decimals: number;
  unitNote?: string;
  currentTotal?: number | null;
}

/** The step-by-step quantity reconciliation of an import report. */
export function ReconciliationView({ report, decimals, unitNote, currentTotal }: Props) {
  const lines = quantityReconciliation(report, currentTotal);
  return (
    <div className="recon">
      <table className="recon-table">
        <tbody>
          {lines.map((line, i) => (
            <tr
              key={i}
              title={line.note ?? undefined}
              className={line.kind ? `recon-${line.kind}` : undefined}
            >
              <td style={{ fontWeight: line.kind === "final" ? 700 : undefined }}>{line.label}</td>
              <td className="num muted">{reconciliationCountText(line)}</td>
              <td className="num" style={{ fontWeight: line.kind === "final" ? 700 : undefined }}>
                {reconciliationValueText(line, decimals)}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="muted small">{reconciliationFootnote(report, decimals, unitNote)}</p>
    </div>
  );
}
