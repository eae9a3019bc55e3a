import { bucketName, countLots, monthLabel, previousMonth } from "../core";
import type { Bucket, EvaluatedRow, Measure, StillRun } from "../core";
import { cardValue, type TodoCard } from "./dashboardModel";

export const NO_MOVEMENT_KEY = "noMovement";
export const MONTHS_LOADING = "다른 달 데이터를 읽는 중입니다…";

/** Where a Lot's months without movement start and why counting stopped there. */
export function noMovementNote(run: StillRun): string {
  const still = run.months > 0 ? `${monthLabel(run.since)}부터 수량 변동 없음` : "";
  const why =
    run.end === "gap"
      ? `${monthLabel(run.missing ?? "")} 데이터가 없어 그 이전은 세지 않음`
      : run.end === "first"
        ? run.months > 0
          ? "저장된 첫 달"
          : "비교할 이전 달 데이터 없음"
        : `${monthLabel(previousMonth(run.since))} 대비 수량 변동`;
  return still === "" ? why : `${still} (${why})`;
}

/** The current lines of normal-bucket Lots that have not moved for at least `threshold` months. */
export function stillNormalRows(
  curRows: readonly EvaluatedRow[],
  noMovement: ReadonlyMap<string, StillRun>,
  threshold: number,
): EvaluatedRow[] {
  return curRows.filter((r) => r.bucketIndex === 0 && (noMovement.get(r.lotKey)?.months ?? 0) >= threshold);
}

/** The dashboard's to-do card for young Lots nobody uses; without `noMovement` it says it is still reading. */
export function noMovementCard(
  curRows: readonly EvaluatedRow[],
  noMovement: ReadonlyMap<string, StillRun> | null,
  threshold: number,
  sortedBuckets: readonly Bucket[],
  measure: Measure,
): TodoCard {
  const normal = bucketName(sortedBuckets, 0);
  const title = `${threshold}개월 이상 움직임 없는 ${normal} Lot`;
  if (noMovement === null)
    return {
      tag: "사전 조치",
      title,
      uids: [],
      lots: 0,
      value: 0,
      description: MONTHS_LOADING,
      loading: true,
    };
  const rows = stillNormalRows(curRows, noMovement, threshold);
  return {
    tag: "사전 조치",
    title,
    uids: rows.map((r) => r.uid),
    lots: countLots(rows),
    value: cardValue(rows, measure),
    description: `저장된 월별 재고에서 ${threshold}개월 이상 수량이 그대로인 Lot · 장기재고가 되기 전에 확인`,
  };
}
