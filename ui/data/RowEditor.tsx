import { useMemo, useState } from "react";
import { importedRow } from "../core";
import { errorMessage } from "../storage";
import { Modal } from "../tables";
import { useStore } from "../store";
import {
  EMPTY_FORM,
  checkRowForm,
  formFromRow,
  rowEditorTitle,
  rowSuggestions,
  uploadedLineText,
  type RowForm,
} from "./rowEditor";

export interface RowEditorProps {
  month: string;
  /** The line to change; null adds a line. */
  uid: string | null;
  onClose: () => void;
}

/** The dialog in which one line of a stored month is added or changed by hand. */
export function RowEditor({ month, uid, onClose }: RowEditorProps) {
  const store = useStore();
  const raw = store.rawSnapshots[month];
  const rows = store.snapshots[month]?.rows;
  const current = uid === null ? undefined : rows?.find((r) => r.uid === uid);
  const uploaded = uid !== null && raw !== undefined ? importedRow(raw, uid) : null;
  const decimals = store.settings.decimals;

  const [start] = useState<RowForm>(() => (current ? formFromRow(current) : EMPTY_FORM));
  const [form, setForm] = useState<RowForm>(start);
  const [saving, setSaving] = useState(false);
  // The lists are made once per opening; only the duplicate search runs on every keystroke.
  const [suggestions] = useState(() => rowSuggestions(rows ?? []));
  const check = useMemo(() => checkRowForm(form, rows ?? [], uid, decimals), [form, rows, uid, decimals]);

  if (raw === undefined || rows === undefined || (uid !== null && current === undefined)) return null;

  const set = (field: keyof RowForm) => (e: { target: { value: string } }) =>
    setForm((old) => ({ ...old, [field]: e.target.value }));
  const showCode = raw.hasItemCode || form.itemCode !== "" || start.itemCode !== "";
  const showAmount = raw.hasAmount || form.amount !== "" || start.amount !== "";

  const save = async () => {
    setSaving(true);
    try {
      if (uid === null) await store.addRow(month, check.line);
      else await store.editRow(month, uid, check.line);
      store.toast(uid === null ? "행을 추가했습니다." : "행을 수정했습니다.");
      onClose();
    } catch (error) {
      store.toast(`저장 실패: ${errorMessage(error)}`, "error");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      title={rowEditorTitle(month, uid !== null)}
      onClose={onClose}
      footer={
        <>
          {uploaded !== null && (
            <button
              type="button"
              className="row-editor-reset"
              disabled={saving}
              onClick={() => setForm(formFromRow(uploaded))}
            >
              원본 값으로
            </button>
          )}
          <button type="button" onClick={onClose}>
            취소
          </button>
          <button
            type="button"
            className="primary"
            disabled={saving || check.errors.length > 0}
            onClick={() => void save()}
          >
            저장
          </button>
        </>
      }
    >
      <div className="row-editor">
        {showCode && (
          <label>
            품번
            <input type="text" value={form.itemCode} onChange={set("itemCode")} />
          </label>
        )}
        <label>
          품명
          <input
            type="text"
            list="row-editor-names"
            autoFocus
            value={form.itemName}
            onChange={set("itemName")}
          />
        </label>
        <label>
          창고
          <input
            type="text"
            list="row-editor-warehouses"
            value={form.warehouse}
            onChange={set("warehouse")}
          />
        </label>
        <label>
          <span>
            Lot <span className="muted">(비우면 LOT없음)</span>
          </span>
          <input type="text" placeholder="예) 261102001" value={form.lot} onChange={set("lot")} />
        </label>
        <label>
          <span>
            수량 <span className="muted">(kg, 업로드 원본 단위)</span>
          </span>
          <input type="text" inputMode="decimal" value={form.qty} onChange={set("qty")} />
        </label>
        <label>
          단위
          <input type="text" value={form.unit} onChange={set("unit")} />
        </label>
        {showAmount && (
          <label>
            금액
            <input type="text" inputMode="decimal" value={form.amount} onChange={set("amount")} />
          </label>
        )}
        <datalist id="row-editor-names">
          {suggestions.itemNames.map((n) => (
            <option key={n} value={n} />
          ))}
        </datalist>
        <datalist id="row-editor-warehouses">
          {suggestions.warehouses.map((w) => (
            <option key={w} value={w} />
          ))}
        </datalist>
      </div>
      {uploaded !== null && <p className="muted small">{uploadedLineText(uploaded, decimals)}</p>}
      {check.errors.map((e) => (
        <div key={e} className="row-editor-error" role="alert">
          {e}
        </div>
      ))}
      {check.warnings.map((w) => (
        <div key={w} className="row-editor-warning">
          ⚠ {w}
        </div>
      ))}
      <p className="muted small">
        수정 내용은 이 월 데이터에만 적용되며, 원본 값과 변경 이력은 보관됩니다. (점검 보고 → 직접 수정 내역)
      </p>
    </Modal>
  );
}
