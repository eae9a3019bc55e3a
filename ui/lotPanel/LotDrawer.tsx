import { useMemo, useState } from "react";
import {
  bucketColor,
  bucketName,
  makeLotKey,
  monthLabel,
  NO_STATUS_LABEL,
  overduePlans,
  sortBuckets,
} from "../core";
import { formatNumber, qtyInUnit } from "../spreadsheet";
import { Drawer, Pill, BLANK_ITEM_LABEL, PlanStatusOptions } from "../tables";
import { useStoreFields } from "../store";
import { NoMovementFact } from "./NoMovementCell";
import {
  HISTORY_COLORS,
  canApplyOverride,
  historyTag,
  localStamp,
  monthlyTrend,
  receiptFact,
} from "./lotPanelModel";
import { PlanAssignmentFields } from "./PlanAssignmentFields";

export interface LotTarget {
  itemName: string;
  lot: string;
}

interface Props {
  target: LotTarget;
  onClose: () => void;
}

/** The record card of one Lot across warehouses and months. */
export function LotDrawer({ target, onClose }: Props) {
  const store = useStoreFields(
    "lots",
    "curRows",
    "historyOf",
    "index",
    "snapshots",
    "decimals",
    "toast",
    "addMemo",
    "unit",
    "noMovement",
    "setStatus",
    "setReason",
    "curSnap",
    "setPlanAssignment",
    "deleteHistory",
    "monthsLoading",
    "setReceivedOverride",
    "settings",
  );
  const { settings } = store;
  const key = makeLotKey(target.itemName, target.lot);
  const record = store.lots.meta[key];
  const sorted = useMemo(() => sortBuckets(settings.buckets), [settings.buckets]);
  const lines = useMemo(() => store.curRows.filter((r) => r.lotKey === key), [store.curRows, key]);
  const history = store.historyOf(key);
  const trend = useMemo(
    () =>
      monthlyTrend(
        key,
        store.index.map((m) => m.month),
        store.snapshots,
        settings,
        store.lots.meta,
        store.unit,
        store.decimals,
      ),
    [key, store.index, store.snapshots, settings, store.lots.meta, store.unit, store.decimals],
  );
  const [memo, setMemo] = useState("");
  const [date, setDate] = useState(record?.receivedOverride ?? "");
  const [busy, setBusy] = useState(false);
  const lotRow = { lotKey: key, itemName: target.itemName, lot: target.lot };

  const run = async (action: () => Promise<unknown>, ok: string) => {
    setBusy(true);
    try {
      await action();
      store.toast(ok, "ok");
    } catch {
      // The store has shown the failure.
    } finally {
      setBusy(false);
    }
  };

  const saveMemo = async () => {
    const text = memo.trim();
    if (text === "") return;
    await run(() => store.addMemo([lotRow], text), "메모를 저장했습니다.");
    setMemo("");
  };

  const receipt = receiptFact(lines, record, target.lot);
  const first = lines[0];
  const statusId = record?.status ?? null;
  const status = settings.statuses.find((s) => s.id === statusId);
  const reasonId = record?.reason ?? null;
  const reasonValid = settings.reasons.some((r) => r.id === reasonId);
  const qty = (v: number) => `${formatNumber(v, store.decimals)} ${store.unit}`;

  return (
    <Drawer
      title={
        <span>
          {target.itemName === "" ? BLANK_ITEM_LABEL : target.itemName}{" "}
          <span className="muted">· Lot {target.lot}</span>
        </span>
      }
      onClose={onClose}
    >
      <dl className="facts" data-testid="lot-facts">
        <dt>입고일</dt>
        <dd>
          {receipt.date ?? <span className="warn-text">확인필요</span>}
          <span className="muted">{receipt.source}</span>
        </dd>
        <dt>재고기간</dt>
        <dd>
          {first ? (
            first.months === null ? (
              "-"
            ) : (
              `${first.months}개월`
            )
          ) : (
            <span className="muted">당월 재고 없음</span>
          )}
        </dd>
        <NoMovementFact runs={store.noMovement} lotKey={first ? key : null} />
        <dt>구간</dt>
        <dd data-testid="lot-bucket">
          {first ? (
            <span
              style={{ borderLeft: `3px solid ${bucketColor(sorted, first.bucketIndex)}`, paddingLeft: 4 }}
            >
              {bucketName(sorted, first.bucketIndex)}
            </span>
          ) : (
            "-"
          )}
        </dd>
        <dt>당월 재고</dt>
        <dd>
          {lines.length === 0
            ? "-"
            : lines.map((l) => (
                <div key={l.uid}>
                  {l.warehouse}: <b>{formatNumber(qtyInUnit(l.qty, store.unit), store.decimals)}</b>{" "}
                  {store.unit}
                </div>
              ))}
        </dd>
      </dl>
      <h4>처리 계획 · 사유</h4>
      <p className="muted small">
        앞으로 이 Lot을 어떻게 처리할지 표시하는 태그입니다. 실제 처리 여부는 다음 달 재고 변화로 확인합니다
        (대시보드 ‘처리 계획 이행 점검’).
      </p>
      <label>
        처리 계획{" "}
        <select
          disabled={busy}
          value={status ? status.id : ""}
          style={{ color: status ? status.color : "#6b7280" }}
          onChange={(e) =>
            void run(() => store.setStatus([lotRow], e.target.value || null), "처리 계획을 저장했습니다.")
          }
        >
          <PlanStatusOptions statuses={settings.statuses} />
        </select>
      </label>{" "}
      <label>
        사유{" "}
        <select
          disabled={busy}
          value={reasonValid ? (reasonId ?? "") : ""}
          onChange={(e) =>
            void run(() => store.setReason([lotRow], e.target.value || null), "사유를 저장했습니다.")
          }
        >
          <option value="">미입력</option>
          {settings.reasons.map((r) => (
            <option key={r.id} value={r.id}>
              {r.name}
            </option>
          ))}
        </select>
      </label>
      <PlanAssignmentFields
        key={`${record?.owner ?? ""}|${record?.dueDate ?? ""}`}
        record={record}
        overdue={
          store.curSnap !== null && overduePlans(lines, store.lots.meta, store.curSnap.baseDate).length > 0
        }
        busy={busy}
        onSave={(change) =>
          void run(() => store.setPlanAssignment(lotRow, change), "담당·기한을 저장했습니다.")
        }
      />
      <h4>메모 추가</h4>
      <textarea
        rows={3}
        style={{ width: "100%", boxSizing: "border-box" }}
        placeholder="예) 품질팀 재검사 요청 (11/5), 다음 생산에 우선 사용 예정"
        value={memo}
        onChange={(e) => setMemo(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter" && (e.ctrlKey || e.metaKey) && memo.trim() !== "") {
            e.preventDefault();
            void saveMemo();
          }
        }}
      />
      <div className="muted small">Ctrl+Enter로 저장 · 메모는 다음 달 데이터를 올려도 계속 유지됩니다.</div>
      <button type="button" disabled={busy || memo.trim() === ""} onClick={() => void saveMemo()}>
        메모 저장
      </button>
      <h4>관리 이력 ({history.length})</h4>
      {history.length === 0 ? (
        <p className="muted">아직 기록이 없습니다.</p>
      ) : (
        <ul className="history">
          {history.map((h) => (
            <li
              key={h.id}
              style={{ borderLeft: `3px solid ${HISTORY_COLORS[h.kind]}`, paddingLeft: 6, listStyle: "none" }}
            >
              <span className="tag">{historyTag(h)}</span> {localStamp(h.createdAt)}
              {h.month ? ` · ${monthLabel(h.month)} 기준` : ""}{" "}
              {h.kind === "memo" && (
                <button
                  type="button"
                  className="link"
                  style={{ color: "#dc2626" }}
                  onClick={() => {
                    if (window.confirm("이 메모를 삭제할까요?"))
                      void run(() => store.deleteHistory(h.id), "삭제했습니다.");
                  }}
                >
                  삭제
                </button>
              )}
              <div style={{ whiteSpace: "pre-wrap" }}>{h.content}</div>
            </li>
          ))}
        </ul>
      )}
      <h4>월별 재고 추이</h4>
      {store.monthsLoading ? (
        <p className="muted">다른 달 데이터를 읽는 중입니다…</p>
      ) : (
        <table className="plain-table compact" data-testid="lot-trend">
          <thead>
            <tr>
              <th>기준월</th>
              <th>재고기간</th>
              <th>구간</th>
              <th>수량</th>
              <th>창고</th>
            </tr>
          </thead>
          <tbody>
            {trend.map((t) =>
              t.qty === 0 ? (
                <tr key={t.month} style={{ color: "#9ca3af" }}>
                  <td>{monthLabel(t.month)}</td>
                  <td />
                  <td />
                  <td>없음</td>
                  <td>{t.warehouses}</td>
                </tr>
              ) : (
                <tr key={t.month}>
                  <td>{monthLabel(t.month)}</td>
                  <td>{t.months === null ? "-" : `${t.months}개월`}</td>
                  <td>{t.bucket === null ? "" : bucketName(sorted, t.bucket)}</td>
                  <td className="num">{qty(qtyInUnit(t.qty, store.unit))}</td>
                  <td>{t.warehouses}</td>
                </tr>
              ),
            )}
          </tbody>
        </table>
      )}
      <h4>입고일 직접 지정</h4>
      <p className="muted small">
        Lot 번호 앞 6자리로 입고일을 알 수 없거나 실제 입고일과 다를 때 지정합니다. (비우면 Lot 번호 기준)
      </p>
      <input
        type="date"
        aria-label="입고일 직접 지정"
        value={date}
        onChange={(e) => setDate(e.target.value)}
      />{" "}
      <button
        type="button"
        disabled={!canApplyOverride(date, record, busy)}
        onClick={() =>
          void run(
            () => store.setReceivedOverride(lotRow, date.trim() === "" ? null : date.trim()),
            "입고일을 저장했습니다.",
          )
        }
      >
        적용
      </button>
      <p style={{ marginTop: 16 }}>
        현재 처리 계획: <Pill name={status ? status.name : NO_STATUS_LABEL} color={status?.color} />
      </p>
    </Drawer>
  );
}
