import type { MouseEvent, ReactNode } from "react";
import type { PlanStatus, Reason } from "../core";

// Clicks in these cells act on the cell, never open the Lot panel of the row.
const keepInCell = (e: MouseEvent) => e.stopPropagation();

function CellArea({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div className={"cell-area" + (className ? ` ${className}` : "")} onClick={keepInCell}>
      {children}
    </div>
  );
}

interface StatusCellProps {
  statuses: readonly PlanStatus[];
  /** The Lot's status when the settings still know it, else null. */
  value: string | null;
  onChange: (status: string | null) => void;
}

export function StatusCell({ statuses, value, onChange }: StatusCellProps) {
  const status = statuses.find((s) => s.id === value);
  return (
    <CellArea>
      <select
        aria-label="처리 계획"
        className={"cell-select" + (status ? "" : " empty")}
        title="처리 계획 (앞으로의 처리 방향) — ▼ 눌러 선택"
        style={status ? { color: status.color, borderColor: status.color } : undefined}
        value={status?.id ?? ""}
        onChange={(e) => onChange(e.target.value || null)}
      >
        <option value="">미지정</option>
        {statuses.map((s) => (
          <option key={s.id} value={s.id}>
            {s.name}
          </option>
        ))}
      </select>
    </CellArea>
  );
}

interface ReasonCellProps {
  reasons: readonly Reason[];
  value: string | null;
  onChange: (reason: string | null) => void;
}

export function ReasonCell({ reasons, value, onChange }: ReasonCellProps) {
  const known = reasons.some((r) => r.id === value);
  return (
    <CellArea>
      <select
        aria-label="사유"
        className={"cell-select" + (known ? "" : " empty")}
        title="사유 — ▼ 눌러 선택"
        value={known ? (value ?? "") : ""}
        onChange={(e) => onChange(e.target.value || null)}
      >
        <option value="">-</option>
        {reasons.map((r) => (
          <option key={r.id} value={r.id}>
            {r.name}
          </option>
        ))}
      </select>
    </CellArea>
  );
}

interface EditCellProps {
  state: "added" | "modified" | null;
  /** The tooltip of the "수정" tag. */
  editedTitle: string | null;
  /** The tooltip of the "⚠" tag; no tag when null. */
  warningTitle: string | null;
  onEdit: () => void;
  onDelete: () => void;
}

export function EditCell({ state, editedTitle, warningTitle, onEdit, onDelete }: EditCellProps) {
  return (
    <CellArea className="edit-cell">
      {state === "added" && (
        <span className="edit-tag" title="직접 추가한 행">
          추가
        </span>
      )}
      {state === "modified" && (
        <span className="edit-tag" title={editedTitle ?? undefined}>
          수정
        </span>
      )}
      {warningTitle !== null && (
        <span className="edit-tag warn" title={warningTitle}>
          ⚠
        </span>
      )}
      <button type="button" className="icon-action" title="행 수정" aria-label="행 수정" onClick={onEdit}>
        ✎
      </button>
      <button type="button" className="icon-action" title="행 삭제" aria-label="행 삭제" onClick={onDelete}>
        🗑
      </button>
    </CellArea>
  );
}
