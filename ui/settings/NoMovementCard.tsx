import { MAX_NO_MOVEMENT_MONTHS } from "../core";
import type { DraftCardProps } from "./SettingsTables";

const CHOICES = Array.from({ length: MAX_NO_MOVEMENT_MONTHS }, (_, i) => i + 1);

/** The threshold from which the dashboard lists a normal Lot whose quantity has not changed. */
export function NoMovementCard({ draft, change }: DraftCardProps) {
  return (
    <section className="card settings-card">
      <h3 className="card-title">움직임 없는 Lot 기준</h3>
      <div className="card-sub muted">
        저장된 월별 재고에서 Lot의 수량(창고 합산)이 그대로인 달을 이번 달부터 거슬러 셉니다. 이 개월 수 이상
        움직임이 없는 정상 Lot은 대시보드 ‘이번 달 할 일’에 표시됩니다. 중간에 빠진 달이 있으면 그 이전은 세지
        않습니다.
      </div>
      <div className="settings-line">
        <label htmlFor="settings-no-movement">무변동 기준</label>
        <select
          id="settings-no-movement"
          value={draft.noMovementMonths}
          onChange={(e) => change({ noMovementMonths: Number(e.target.value) })}
        >
          {CHOICES.map((n) => (
            <option key={n} value={n}>
              {n}개월 이상
            </option>
          ))}
        </select>
      </div>
    </section>
  );
}
