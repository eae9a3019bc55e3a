import { useState } from "react";
import { newId } from "../core";
import {
  addBucket,
  addReason,
  addStatus,
  bucketCheck,
  bucketRanges,
  bucketSummary,
  canDeleteBucket,
  defaultBuckets,
  defaultReasons,
  defaultStatuses,
  deleteBucket,
  moveReason,
  provisionCheck,
  reasonDeleteQuestion,
  statusDeleteQuestion,
  type SettingsDraft,
} from "./settingsModel";

export interface DraftCardProps {
  draft: SettingsDraft;
  change: (patch: Partial<SettingsDraft>) => void;
}

const groupCount = new Intl.NumberFormat("ko-KR");

function replaceAt<T>(list: readonly T[], index: number, patch: Partial<T>): T[] {
  return list.map((item, i) => (i === index ? { ...item, ...patch } : item));
}

export function BucketCard({ draft, change }: DraftCardProps) {
  const { buckets } = draft;
  const error = bucketCheck(buckets);
  const warning = error ?? provisionCheck(buckets);
  const ranges = bucketRanges(buckets);
  const deletable = canDeleteBucket(buckets);
  const edit = (index: number, patch: Partial<(typeof buckets)[number]>) =>
    change({ buckets: replaceAt(buckets, index, patch) });
  return (
    <section className="card settings-card" data-testid="bucket-card">
      <div className="card-head">
        <div>
          <h3 className="card-title">재고 구간 설정</h3>
          <div className="card-sub muted">
            재고 월수가 ‘최대 개월’ 이하이면 해당 구간에 속합니다. 마지막 구간은 그 이상 전체입니다. 첫 구간
            외 나머지는 ‘장기재고’로 집계됩니다.
          </div>
        </div>
        <div className="card-actions">
          <button type="button" onClick={() => change({ buckets: defaultBuckets() })}>
            기본값
          </button>
          <button type="button" onClick={() => change({ buckets: addBucket(buckets, newId("b")) })}>
            ＋ 구간 추가
          </button>
        </div>
      </div>
      <table className="dt settings-table">
        <thead>
          <tr>
            <th>순서</th>
            <th>구간 이름</th>
            <th>최대 개월(이하)</th>
            <th>색상</th>
            <th title="보고 자료 ‘장기재고 충당금 추정’에 쓰입니다: 구간 금액 × 충당률 (금액 열이 있는 달만)">
              충당률(%)
            </th>
            <th>범위</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {buckets.map((b, i) => (
            <tr key={b.id}>
              <td>{i + 1}</td>
              <td>
                <input
                  type="text"
                  aria-label={`${i + 1}번째 구간 이름`}
                  value={b.name}
                  onChange={(e) => edit(i, { name: e.target.value })}
                />
              </td>
              <td>
                {i === buckets.length - 1 ? (
                  <span className="muted">(그 이상 전체)</span>
                ) : (
                  <>
                    <input
                      type="number"
                      min={0}
                      className="settings-months"
                      aria-label={`${i + 1}번째 구간 최대 개월`}
                      value={b.maxMonths ?? ""}
                      onChange={(e) =>
                        edit(i, { maxMonths: e.target.value === "" ? null : Number(e.target.value) })
                      }
                    />{" "}
                    개월
                  </>
                )}
              </td>
              <td>
                <input
                  type="color"
                  aria-label={`${i + 1}번째 구간 색상`}
                  value={b.color}
                  onChange={(e) => edit(i, { color: e.target.value })}
                />
              </td>
              <td>
                <input
                  type="number"
                  min={0}
                  max={100}
                  step="any"
                  placeholder="0"
                  className="settings-months"
                  aria-label={`${i + 1}번째 구간 충당률`}
                  value={b.provisionRate ?? ""}
                  onChange={(e) =>
                    edit(i, { provisionRate: e.target.value === "" ? undefined : Number(e.target.value) })
                  }
                />
              </td>
              <td>{error === null ? ranges[i] : ""}</td>
              <td>
                <button
                  type="button"
                  className="link danger-link"
                  disabled={!deletable}
                  onClick={() => change({ buckets: deleteBucket(buckets, i) })}
                >
                  삭제
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      {warning !== null ? (
        <div className="settings-warn" role="alert">
          {warning}
        </div>
      ) : (
        <div className="muted settings-note" data-testid="bucket-summary">
          {bucketSummary(buckets)}
        </div>
      )}
    </section>
  );
}

export function StatusCard({ draft, change, counts }: DraftCardProps & { counts: Map<string, number> }) {
  const { statuses } = draft;
  const remove = (index: number) => {
    const count = counts.get(statuses[index].id) ?? 0;
    if (count > 0 && !window.confirm(statusDeleteQuestion(count))) return;
    change({ statuses: statuses.filter((_, i) => i !== index) });
  };
  return (
    <section className="card settings-card" data-testid="status-card">
      <div className="card-head">
        <div>
          <h3 className="card-title">처리 계획 항목</h3>
          <div className="card-sub muted">
            Lot을 <b>앞으로 어떻게 처리할지</b> 표시하는 태그입니다 (예: 사용 / 검토 / 폐기). 실제로
            처리됐는지는 다음 달 재고 변화로 대시보드 ‘처리 계획 이행 점검’에서 확인합니다. 세부 리스트의
            ▼에서 Lot별로 고르고, 지정하지 않은 Lot은 ‘미지정’으로 표시됩니다. 기본 항목 ‘사용’·‘폐기’는
            이름을 바꿔도 대시보드 할 일(이행 확인)에 그대로 쓰입니다.
          </div>
        </div>
        <div className="card-actions">
          <button type="button" onClick={() => change({ statuses: defaultStatuses() })}>
            기본값
          </button>
          <button type="button" onClick={() => change({ statuses: addStatus(statuses, newId("s")) })}>
            ＋ 항목 추가
          </button>
        </div>
      </div>
      <table className="dt settings-table">
        <thead>
          <tr>
            <th>이름</th>
            <th>색상</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {statuses.map((s, i) => (
            <tr key={s.id}>
              <td>
                <input
                  type="text"
                  aria-label={`처리 계획 ${i + 1} 이름`}
                  value={s.name}
                  onChange={(e) => change({ statuses: replaceAt(statuses, i, { name: e.target.value }) })}
                />
              </td>
              <td>
                <input
                  type="color"
                  aria-label={`처리 계획 ${i + 1} 색상`}
                  value={s.color}
                  onChange={(e) => change({ statuses: replaceAt(statuses, i, { color: e.target.value }) })}
                />
              </td>
              <td>
                <button type="button" className="link danger-link" onClick={() => remove(i)}>
                  삭제
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}

export function ReasonCard({ draft, change, counts }: DraftCardProps & { counts: Map<string, number> }) {
  const { reasons } = draft;
  const [focusId, setFocusId] = useState<string | null>(null);
  const add = () => {
    const id = newId("r");
    setFocusId(id);
    change({ reasons: addReason(reasons, id) });
  };
  const remove = (index: number) => {
    const count = counts.get(reasons[index].id) ?? 0;
    if (count > 0 && !window.confirm(reasonDeleteQuestion(reasons[index].name, count))) return;
    change({ reasons: reasons.filter((_, i) => i !== index) });
  };
  return (
    <section className="card settings-card" data-testid="reason-card">
      <div className="card-head">
        <div>
          <h3 className="card-title">사유 항목</h3>
          <div className="card-sub muted">
            장기재고가 생긴 이유를 Lot별로 기록합니다. 대시보드 ‘사유별 장기재고’와 세부 리스트 필터·상태 일괄
            입력에 쓰입니다.
          </div>
        </div>
        <div className="card-actions">
          <button type="button" onClick={() => change({ reasons: defaultReasons() })}>
            기본값
          </button>
          <button type="button" onClick={add}>
            ＋ 항목 추가
          </button>
        </div>
      </div>
      <table className="dt settings-table">
        <thead>
          <tr>
            <th>순서</th>
            <th>이름</th>
            <th>지정된 Lot</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {reasons.length === 0 && (
            <tr>
              <td colSpan={4} className="muted">
                사유 항목이 없습니다. ‘＋ 항목 추가’로 만드세요.
              </td>
            </tr>
          )}
          {reasons.map((r, i) => {
            const count = counts.get(r.id) ?? 0;
            return (
              <tr key={r.id}>
                <td>{i + 1}</td>
                <td>
                  <input
                    type="text"
                    aria-label={`사유 ${i + 1} 이름`}
                    placeholder="예) 품질 이상"
                    autoFocus={r.id === focusId}
                    value={r.name}
                    onChange={(e) => change({ reasons: replaceAt(reasons, i, { name: e.target.value }) })}
                  />
                </td>
                <td>{count > 0 ? `${groupCount.format(count)}건` : <span className="muted">-</span>}</td>
                <td className="settings-row-actions">
                  <button
                    type="button"
                    title="위로"
                    disabled={i === 0}
                    onClick={() => change({ reasons: moveReason(reasons, i, -1) })}
                  >
                    ▲
                  </button>
                  <button
                    type="button"
                    title="아래로"
                    disabled={i === reasons.length - 1}
                    onClick={() => change({ reasons: moveReason(reasons, i, 1) })}
                  >
                    ▼
                  </button>
                  <button type="button" className="link danger-link" onClick={() => remove(i)}>
                    삭제
                  </button>
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <div className="muted settings-note">
        이름을 바꾸면 이미 지정된 Lot에도 바뀐 이름으로 표시됩니다. (삭제 후 같은 이름으로 다시 만들면 별개
        항목입니다)
      </div>
    </section>
  );
}
