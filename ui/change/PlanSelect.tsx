import type { PlanStatus } from "../core";
import { useStore } from "../store";

interface Props {
  lotKey: string;
  itemName: string;
  lot: string;
  /** The Lot's plan status when the settings know it, else null. */
  status: string | null;
  statuses: readonly PlanStatus[];
}

/**
 * The plan status of one Lot, set on the spot. The select always shows what the store holds, so after a
 * failed save (reported by the store's own toast) it shows the stored status again.
 */
export function PlanSelect({ lotKey, itemName, lot, status, statuses }: Props) {
  const { setStatus } = useStore();
  const color = statuses.find((s) => s.id === status)?.color;
  return (
    <select
      className={"plan-select" + (status === null ? " empty" : "")}
      style={color === undefined ? undefined : { color, borderColor: color }}
      value={status ?? ""}
      title="처리 계획 — ▼ 눌러 선택"
      aria-label={`${lot} 처리 계획`}
      onClick={(e) => e.stopPropagation()}
      onChange={(e) => {
        const next = e.target.value === "" ? null : e.target.value;
        setStatus([{ lotKey, itemName, lot }], next).catch(() => {
          // The store has shown "저장 실패" already.
        });
      }}
    >
      <option value="">미지정</option>
      {statuses.map((s) => (
        <option key={s.id} value={s.id}>
          {s.name}
        </option>
      ))}
    </select>
  );
}
