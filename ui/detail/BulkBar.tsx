import { useState } from "react";
import { NONE_ID } from "../core";
import { Modal } from "../tables";
import { useStore, type LotRow } from "../store";
import type { DetailActions } from "./useDetailActions";

interface Props {
  count: number;
  lots: readonly LotRow[];
  /** Deletable lines of the selection; absent outside the row view. */
  deletable: readonly string[] | null;
  actions: DetailActions;
  onDeleted: () => void;
  onClear: () => void;
}

/** Acts on every selected line; each drop-down acts on choosing and shows its prompt again. */
export function BulkBar({ count, lots, deletable, actions, onDeleted, onClear }: Props) {
  const { settings } = useStore();
  const [memoOpen, setMemoOpen] = useState(false);
  const pick = (value: string) => (value === NONE_ID ? null : value);
  return (
    <div className="bulk-bar" role="toolbar" aria-label="선택한 행 일괄 작업">
      <b>{count}건 선택</b>
      <select
        aria-label="처리 계획 일괄 지정"
        value=""
        onChange={(e) => e.target.value !== "" && actions.bulkStatus(lots, pick(e.target.value))}
      >
        <option value="">처리 계획 일괄 지정 ▼</option>
        {settings.statuses.map((s) => (
          <option key={s.id} value={s.id}>
            {s.name}
          </option>
        ))}
        <option value={NONE_ID}>(미지정으로)</option>
      </select>
      <select
        aria-label="사유 일괄 지정"
        value=""
        onChange={(e) => e.target.value !== "" && actions.bulkReason(lots, pick(e.target.value))}
      >
        <option value="">사유 일괄 지정 ▼</option>
        {settings.reasons.map((r) => (
          <option key={r.id} value={r.id}>
            {r.name}
          </option>
        ))}
        <option value={NONE_ID}>(사유 지우기)</option>
      </select>
      <button type="button" onClick={() => setMemoOpen(true)}>
        ✎ 메모 일괄 추가
      </button>
      {deletable !== null && (
        <button
          type="button"
          disabled={deletable.length === 0}
          onClick={() => void actions.deleteLines(deletable).then((done) => done && onDeleted())}
        >
          🗑 선택 행 삭제
        </button>
      )}
      <button type="button" className="link" onClick={onClear}>
        선택 해제
      </button>
      {memoOpen && (
        <BulkMemoDialog
          count={count}
          onSave={(text) => actions.bulkMemo(lots, text)}
          onClose={() => setMemoOpen(false)}
        />
      )}
    </div>
  );
}

interface MemoProps {
  count: number;
  onSave: (text: string) => Promise<boolean>;
  onClose: () => void;
}

/** One memo for every selected Lot; the text stays when saving fails. */
function BulkMemoDialog({ count, onSave, onClose }: MemoProps) {
  const [text, setText] = useState("");
  const [saving, setSaving] = useState(false);
  const save = async () => {
    setSaving(true);
    const saved = await onSave(text.trim());
    setSaving(false);
    if (saved) {
      setText("");
      onClose();
    }
  };
  return (
    <Modal
      title={`메모 일괄 추가 (${count}건)`}
      onClose={onClose}
      footer={
        <>
          <button type="button" onClick={onClose}>
            취소
          </button>
          <button
            type="button"
            className="primary"
            disabled={saving || text.trim() === ""}
            onClick={() => void save()}
          >
            저장
          </button>
        </>
      }
    >
      <textarea
        aria-label="메모"
        rows={4}
        autoFocus
        style={{ width: "100%" }}
        placeholder="선택한 모든 Lot에 같은 메모가 기록됩니다."
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
    </Modal>
  );
}
