import { countLots, type EvaluatedRow, type Measure } from "../core";
import { OVERDUE_TITLE, overdueDescription } from "../planning";
import { cardValue, type TodoCard } from "./dashboardModel";

/** The to-do card of Lots whose plan is past its due date while stock remains (`overduePlans`). */
export function overdueCard(rows: readonly EvaluatedRow[], baseDate: string, measure: Measure): TodoCard {
  return {
    tag: "이행 확인",
    title: OVERDUE_TITLE,
    uids: rows.map((r) => r.uid),
    lots: countLots(rows),
    value: cardValue(rows, measure),
    description: overdueDescription(baseDate),
  };
}
