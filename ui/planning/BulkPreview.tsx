import type { PlanStatus, Reason } from "../core";
import { RESULT_LABELS, type BulkPlanRow } from "./planTable";

const PREVIEW_LIMIT = 1000;
const HEADS = ["행", "결과", "품명", "Lot", "현재 계획", "새 계획", "사유", "메모 / 안내"];

interface BulkPreviewProps {
  lines: readonly BulkPlanRow[];
  statuses: readonly PlanStatus[];
  reasons: readonly Reason[];
}

/** The evaluated lines as they will be applied, at most the first thousand. */
export function BulkPreview({ lines, statuses, reasons }: BulkPreviewProps) {
  const statusName = new Map(statuses.map((s) => [s.id, s.name]));
  const reasonName = new Map(reasons.map((r) => [r.id, r.name]));
  const planText = (id: string | null) => (id === null ? "미지정" : (statusName.get(id) ?? id));
  const reasonText = (id: string | null | undefined) => (id == null ? "" : (reasonName.get(id) ?? ""));
  return (
    <div className="bulk-preview">
      <table className="bulk-table">
        <thead>
          <tr>
            {HEADS.map((h) => (
              <th key={h}>{h}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {lines.length === 0 && (
            <tr>
              <td colSpan={HEADS.length} className="muted">
                표시할 행이 없습니다.
              </td>
            </tr>
          )}
          {lines.slice(0, PREVIEW_LIMIT).map((l) => (
            <tr key={l.excelRow} className={`bulk-line-${l.result}`} data-row={l.excelRow}>
              <td className="num">{l.excelRow}</td>
              <td>
                <b>{RESULT_LABELS[l.result]}</b>
              </td>
              <td>{l.itemName === "" ? "(품명 빈칸)" : l.itemName}</td>
              <td>{l.lot}</td>
              <td>{planText(l.curStatus)}</td>
              <td>
                {"newStatus" in l && l.newStatus !== undefined ? <b>{planText(l.newStatus)}</b> : "그대로"}
              </td>
              <td>{reasonText(l.newReason ?? l.curReason)}</td>
              <td className="bulk-note">{l.note !== "" ? l.note : l.memo}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
