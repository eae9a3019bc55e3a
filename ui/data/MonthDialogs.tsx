import { useState } from "react";
import { monthEndDate, monthLabel, parseDate, todayDate, type SnapshotMeta } from "../core";
import { errorMessage } from "../storage";
import { Modal } from "../tables";
import { useStore } from "../store";
import { canMove, movedBaseDate, replaceMonthQuestion, replacesMonth } from "./monthActions";

interface DialogProps {
  meta: SnapshotMeta;
  onClose: () => void;
}

/** Moves a month uploaded under the wrong month, its rows, report and edits along. */
export function MoveMonthDialog({ meta, onClose }: DialogProps) {
  const store = useStore();
  const [to, setTo] = useState(meta.month);
  const [date, setDate] = useState(meta.baseDate);
  const [busy, setBusy] = useState(false);
  const stored = (m: string) => store.rawSnapshots[m] !== undefined;
  const replaces = replacesMonth(meta.month, to, stored);

  const move = async () => {
    if (replaces && !window.confirm(replaceMonthQuestion(to))) return;
    setBusy(true);
    try {
      await store.moveSnapshot(meta.month, to, date);
      store.toast(`${monthLabel(to)} 데이터로 변경했습니다.`, "ok");
      onClose();
    } catch (error) {
      store.toast(`변경 실패: ${errorMessage(error)}`, "error");
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal
      title={`${monthLabel(meta.month)} 데이터의 월 변경`}
      onClose={onClose}
      footer={
        <>
          <button type="button" onClick={onClose}>
            취소
          </button>
          <button
            type="button"
            className="primary"
            disabled={busy || !canMove(meta, to, date)}
            onClick={() => void move()}
          >
            변경
          </button>
        </>
      }
    >
      <p>다른 달 파일을 잘못된 월로 올렸을 때 사용합니다. 재고 데이터·직접 수정 내역은 그대로 옮겨집니다.</p>
      <div className="month-dialog-fields">
        <label>
          새 기준월{" "}
          <input
            type="month"
            value={to}
            onChange={(e) => {
              const next = e.target.value;
              setTo(next);
              if (next !== "") setDate(movedBaseDate(next));
            }}
          />
        </label>
        <label>
          재고기간 기준일 <input type="date" value={date} onChange={(e) => setDate(e.target.value)} />
        </label>
      </div>
      {replaces && <p className="month-warning">⚠ {monthLabel(to)}에 이미 데이터가 있어 교체됩니다.</p>}
    </Modal>
  );
}

/** Changes a month's base date, which re-ages every Lot of the month. */
export function BaseDateDialog({ meta, onClose }: DialogProps) {
  const store = useStore();
  const [date, setDate] = useState(meta.baseDate);
  const [busy, setBusy] = useState(false);

  const save = async () => {
    setBusy(true);
    try {
      await store.moveSnapshot(meta.month, meta.month, date);
      store.toast("기준일을 변경했습니다.", "ok");
      onClose();
    } catch (error) {
      store.toast(`변경 실패: ${errorMessage(error)}`, "error");
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal
      title={`${monthLabel(meta.month)} 재고기간 기준일 변경`}
      onClose={onClose}
      footer={
        <>
          <button type="button" onClick={onClose}>
            취소
          </button>
          <button
            type="button"
            className="primary"
            disabled={busy || parseDate(date) === null}
            onClick={() => void save()}
          >
            저장
          </button>
        </>
      }
    >
      <p>
        재고 월수는 [기준일 − Lot 입고일]로 계산됩니다. 보통 재고 데이터를 추출한 날짜(또는 월말일)를
        입력합니다.
      </p>
      <div className="month-dialog-fields">
        <input
          type="date"
          aria-label="재고기간 기준일"
          value={date}
          onChange={(e) => setDate(e.target.value)}
        />
        <button type="button" className="link" onClick={() => setDate(todayDate())}>
          오늘
        </button>
        <button type="button" className="link" onClick={() => setDate(monthEndDate(meta.month))}>
          해당 월 말일
        </button>
      </div>
    </Modal>
  );
}
