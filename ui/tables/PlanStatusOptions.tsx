import { NO_STATUS_LABEL, type PlanStatus } from "../core";

/** The choices of a plan-status drop-down: no plan as the empty value, then the settings' statuses. */
export function PlanStatusOptions({ statuses }: { statuses: readonly PlanStatus[] }) {
  return (
    <>
      <option value="">{NO_STATUS_LABEL}</option>
      {statuses.map((s) => (
        <option key={s.id} value={s.id}>
          {s.name}
        </option>
      ))}
    </>
  );
}
