import type { AgeAverage } from "../core";
import { ageNote, ageText } from "./averageAgeModel";

/** The total card's average age of all stock, weighed by quantity. */
export function AverageAgeLine({ average }: { average: AgeAverage }) {
  return (
    <span className="dash-cmp muted" title={ageNote(average)} data-testid="dash-average-age">
      평균 재고기간 <b>{ageText(average)}</b>
    </span>
  );
}
