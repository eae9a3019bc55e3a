import { reasonName, statusName, type PlanStatus, type Reason } from "../core";
import { BLANK_ITEM_LABEL } from "../tables";
import { RESULT_LABELS, type BulkPlanRow } from "./planTable";

const PREVIEW_LIMIT = 1000;
const HEADS = ["행", "결과", "품명", "Lot", "현재 계획", "새 계획", "사유", "메모 / 안내"];
const ASSIGNMENT_HEADS = ["담당", "기한"];

interface BulkPreviewProps {
  lines: readonly BulkPlanRow[];
  statuses: readonly PlanStatus[];
  reasons: readonly Reason[];
  /** The table has an owner or a due-date column, so the preview shows both. */
  withAssignment: boolean;
}

/** The new value in bold when the line changes it, else the current one. */
function newOrCurrent(next: string | undefined, current: string | null) {
  return next !== undefined ? <b>{next}</b> : (current ?? "");
}

/** The evaluated lines as they will be applied, at most the first thousand. */
export function BulkPreview({ lines, statuses, reasons, withAssignment }: BulkPreviewProps) {
  const heads = withAssignment ? [...HEADS.slice(0, -1), ...ASSIGNMENT_HEADS, ...HEADS.slice(-1)] : HEADS;
  const planText = (id: string | null) => statusName(statuses, id, id ?? undefined);
  const reasonText = (id: string | null | undefined) => reasonName(reasons, id, "");
  return (
    <div className="bulk-preview">
      <table className="bulk-table">
        <thead>
          <tr>
            {heads.map((h) => (
              <th key={h}>{h}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {lines.length === 0 && (
            <tr>
              <td colSpan={heads.length} className="muted">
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
              <td>{l.itemName === "" ? BLANK_ITEM_LABEL : l.itemName}</td>
              <td>{l.lot}</td>
              <td>{planText(l.curStatus)}</td>
              <td>
                {"newStatus" in l && l.newStatus !== undefined ? <b>{planText(l.newStatus)}</b> : "그대로"}
              </td>
              <td>{reasonText(l.newReason ?? l.curReason)}</td>
              {withAssignment && (
                <>
                  <td>{newOrCurrent(l.newOwner, l.curOwner)}</td>
                  <td>{newOrCurrent(l.newDueDate, l.curDueDate)}</td>
                </>
              )}
              <td className="bulk-note">{l.note !== "" ? l.note : l.memo}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
