import { useState } from "react";
import { parseDate, type LotRecord } from "../core";
import type { PlanAssignment } from "../store";

interface Props {
  record: LotRecord | undefined;
  /** The Lot is past its due date at the current month's base date and still holds stock. */
  overdue: boolean;
  busy: boolean;
  onSave: (change: PlanAssignment) => void;
}

/**
 * Who carries out the Lot's plan and by when. The caller remounts it (by key) when the stored values change,
 * so the fields always start from what is stored.
 */
export function PlanAssignmentFields({ record, overdue, busy, onSave }: Props) {
  const storedOwner = record?.owner ?? "";
  const storedDue = record?.dueDate ?? "";
  const [owner, setOwner] = useState(storedOwner);
  const [due, setDue] = useState(storedDue);
  const dueValid = due === "" || parseDate(due) !== null;
  const changed = owner.trim() !== storedOwner || due !== storedDue;
  return (
    <div className="lot-assignment">
      <label>
        담당{" "}
        <input
          type="text"
          aria-label="처리 담당"
          placeholder="예) 생산팀 1라인"
          maxLength={50}
          value={owner}
          onChange={(e) => setOwner(e.target.value)}
        />
      </label>{" "}
      <label>
        기한 <input type="date" aria-label="처리 기한" value={due} onChange={(e) => setDue(e.target.value)} />
      </label>{" "}
      <button
        type="button"
        disabled={busy || !changed || !dueValid}
        onClick={() =>
          onSave({ owner: owner.trim() === "" ? null : owner, dueDate: due === "" ? null : due })
        }
      >
        저장
      </button>
      {overdue && (
        <span className="warn-text" data-testid="lot-overdue">
          {" "}
          기한 지남
        </span>
      )}
    </div>
  );
}
