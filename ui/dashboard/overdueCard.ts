import type { EvaluatedRow, Measure } from "../core";
import { OVERDUE_TITLE, overdueDescription } from "../planning";
import { todoCard, type TodoCard } from "./dashboardModel";

/** The to-do card of Lots whose plan is past its due date while stock remains (`overduePlans`). */
export function overdueCard(rows: readonly EvaluatedRow[], baseDate: string, measure: Measure): TodoCard {
  return todoCard(
    { tag: "이행 확인", title: OVERDUE_TITLE, description: overdueDescription(baseDate) },
    rows,
    measure,
  );
}
