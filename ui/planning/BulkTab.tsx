import { useMemo, useRef, useState, type ChangeEvent, type ClipboardEvent } from "react";
import { monthLabel, sortBuckets } from "../core";
import type { Grid } from "../spreadsheet";
import { errorMessage } from "../storage";
import { EmptyState, Pill } from "../tables";
import { useStore } from "../store";
import { BulkBatches } from "./BulkBatches";
import { BulkPreview } from "./BulkPreview";
import {
  NO_TABLE_MESSAGE,
  PLAN_FILE_ACCEPT,
  columnOptions,
  gridFromFile,
  gridFromPaste,
  gridFromText,
  isLoadable,
} from "./planLoad";
import {
  countResults,
  detectPlanHeader,
  evaluatePlanTable,
  mappingUsable,
  type PlanField,
  type PlanTableMapping,
} from "./planTable";
import { requestFormFileName, requestFormWorkbook } from "./requestForm";

interface LoadedTable {
  grid: Grid;
  source: string;
  headerRow: number;
}

const FIELDS: { field: PlanField; label: string; required?: boolean }[] = [
  { field: "itemName", label: "품명", required: true },
  { field: "lot", label: "Lot", required: true },
  { field: "status", label: "처리 계획" },
  { field: "reason", label: "사유" },
  { field: "memo", label: "메모" },
  { field: "owner", label: "담당" },
  { field: "dueDate", label: "기한" },
];

/** Bulk input: export the request form, take the filled table back, preview it, apply it as one batch. */
export function BulkTab() {
  const store = useStore();
  const [text, setText] = useState("");
  const [table, setTable] = useState<LoadedTable | null>(null);
  const [mapping, setMapping] = useState<PlanTableMapping | null>(null);
  const [keepEmptyPlan, setKeepEmptyPlan] = useState(true);
  const [addMemo, setAddMemo] = useState(true);
  const [errorsOnly, setErrorsOnly] = useState(false);
  const [busy, setBusy] = useState(false);
  const [justApplied, setJustApplied] = useState<string | null>(null);
  // State updates land after the click handler returns; the ref stops a second click in between.
  const busyRef = useRef(false);

  const month = monthLabel(store.curMonth);
  const { curRows, lots, settings, lastMemo } = store;
  const lotKeys = useMemo(() => new Set(curRows.map((r) => r.lotKey)), [curRows]);
  const lines = useMemo(() => {
    if (table === null || mapping === null || !mappingUsable(mapping)) return [];
    return evaluatePlanTable(
      table.grid,
      table.headerRow,
      mapping,
      { lotKeys, records: lots.meta, statuses: settings.statuses, reasons: settings.reasons },
      { keepEmptyPlan, addMemo, lastMemo },
    );
  }, [
    table,
    mapping,
    lotKeys,
    lots.meta,
    settings.statuses,
    settings.reasons,
    keepEmptyPlan,
    addMemo,
    lastMemo,
  ]);
  const counts = countResults(lines);
  const options = useMemo(() => (table === null ? [] : columnOptions(table.grid, table.headerRow)), [table]);

  if (store.curMonth === null)
    return (
      <EmptyState message="처리 계획을 적용할 월 데이터가 없습니다. [데이터 관리]에서 재고 파일을 먼저 올려 주세요." />
    );

  const load = (grid: Grid | null, source: string) => {
    if (!isLoadable(grid)) {
      store.toast(NO_TABLE_MESSAGE, "error");
      return;
    }
    const header = detectPlanHeader(grid);
    setTable({ grid, source, headerRow: header.headerRow });
    setMapping(header.mapping);
    setJustApplied(null);
  };

  const onPaste = (e: ClipboardEvent<HTMLTextAreaElement>) => {
    const html = e.clipboardData.getData("text/html");
    const plain = e.clipboardData.getData("text/plain");
    // The pasted text still lands in the box through the default action; the table loads at once.
    load(gridFromPaste(html, plain), "붙여넣기");
  };

  const onFile = async (e: ChangeEvent<HTMLInputElement>) => {
    const input = e.currentTarget;
    const file = input.files?.[0];
    input.value = "";
    if (!file) return;
    let grid: Grid | null;
    try {
      grid = gridFromFile(file.name, new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
      store.toast(`파일을 읽을 수 없습니다: ${errorMessage(error)}`, "error");
      return;
    }
    load(grid, file.name);
  };

  const exportForm = async () => {
    try {
      const { bytes, lots: n } = requestFormWorkbook(
        {
          curRows,
          sortedBuckets: sortBuckets(settings.buckets),
          records: lots.meta,
          statuses: settings.statuses,
          reasons: settings.reasons,
          unit: store.unit,
        },
        store.decimals,
      );
      const name = requestFormFileName(store.curMonth as string);
      const path = await store.bridge.saveFile(name, bytes, "Excel 통합 문서", "xlsx");
      if (path !== null) store.toast(`의견 요청 양식(${n}건)을 저장했습니다.`);
    } catch (error) {
      store.toast(`엑셀 내보내기 실패: ${errorMessage(error)}`, "error");
    }
  };

  const runBusy = async (job: () => Promise<void>) => {
    if (busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    try {
      await job();
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  const apply = () =>
    runBusy(async () => {
      const n = counts.apply;
      try {
        const id = await store.applyBulk(lines);
        if (id !== null) {
          setJustApplied(id);
          store.toast(`${month}에 ${n}건을 적용했습니다.`);
        }
      } catch (error) {
        store.toast(`적용 실패: ${errorMessage(error)}`, "error");
      }
    });

  const undo = (batchId: string) =>
    runBusy(async () => {
      try {
        await store.undoBulk(batchId);
        setJustApplied((current) => (current === batchId ? null : current));
        store.toast("일괄 입력을 되돌렸습니다.");
      } catch (error) {
        store.toast(`되돌리기 실패: ${errorMessage(error)}`, "error");
      }
    });

  const reset = () => {
    setTable(null);
    setMapping(null);
    setText("");
    setJustApplied(null);
  };

  const usable = mapping !== null && mappingUsable(mapping);
  const shown = errorsOnly ? lines.filter((l) => l.result === "error") : lines;

  return (
    <div className="plan-bulk">
      <section className="card">
        <h3 className="card-title">
          1. 유관부서 의견 받기 · 붙여넣기 <span className="muted">→ {month}</span>
        </h3>
        <p className="muted">
          양식에는 {month} 장기재고 Lot 목록과 현재 처리 계획·사유가 들어갑니다. 채워 받은 엑셀에서 표를
          복사해 붙여넣거나 파일을 선택하세요. 품명·Lot·처리 계획 열만 있으면 됩니다. (처리 계획 = 앞으로
          사용/검토/폐기 중 어떻게 처리할지)
        </p>
        <div className="bulk-buttons">
          <button type="button" onClick={() => void exportForm()}>
            의견 요청 양식 내보내기
          </button>
          <label className="button">
            파일 선택
            <input type="file" accept={PLAN_FILE_ACCEPT} hidden onChange={(e) => void onFile(e)} />
          </label>
        </div>
        <textarea
          className="bulk-text"
          rows={6}
          value={text}
          placeholder={
            "엑셀에서 제목 행을 포함해 복사(Ctrl+C) 후 여기에 붙여넣기(Ctrl+V)\n예) 품명  Lot  처리 계획  사유  메모"
          }
          onChange={(e) => setText(e.target.value)}
          onPaste={onPaste}
        />
        <div className="bulk-buttons">
          <span className="muted">
            붙여넣으면 바로 읽습니다. 칸 안에서 직접 고쳤다면 [다시 읽기]를 누르세요.
          </span>
          <button
            type="button"
            disabled={text.trim() === ""}
            onClick={() => load(gridFromText(text), "직접 입력")}
          >
            다시 읽기
          </button>
        </div>
        {table !== null && mapping !== null && (
          <div className="bulk-mapping">
            <h4>
              열 지정{" "}
              <span className="muted">
                ({table.source} · {table.grid.length}행, 제목 {table.headerRow + 1}행)
              </span>
            </h4>
            <div className="bulk-fields">
              {FIELDS.map(({ field, label, required }) => (
                <label key={field} className={required && mapping[field] < 0 ? "bulk-missing" : undefined}>
                  {label}
                  {required && <span className="required">*</span>}{" "}
                  <select
                    value={mapping[field]}
                    onChange={(e) => setMapping({ ...mapping, [field]: Number(e.target.value) })}
                  >
                    <option value={-1}>(없음)</option>
                    {options.map((o) => (
                      <option key={o.value} value={o.value}>
                        {o.label}
                      </option>
                    ))}
                  </select>
                </label>
              ))}
            </div>
            <label>
              <input
                type="checkbox"
                checked={keepEmptyPlan}
                onChange={(e) => setKeepEmptyPlan(e.target.checked)}
              />{" "}
              처리 계획 칸이 비어 있으면 기존 계획 유지 (해제하면 미지정으로)
            </label>
            <label>
              <input type="checkbox" checked={addMemo} onChange={(e) => setAddMemo(e.target.checked)} />{" "}
              메모가 있으면 Lot 관리 이력에 메모로 추가
            </label>
          </div>
        )}
      </section>
      {table !== null && (
        <>
          <section className="card">
            <h3 className="card-title">2. 적용 전 확인</h3>
            <div className="bulk-pills">
              <Pill name={`적용 ${counts.apply}건`} color="#1d4ed8" />
              <Pill name={`변경 없음 ${counts.same}건`} color="#6b7280" />
              <Pill name={`확인 필요 ${counts.error}건`} color="#b45309" />
              <label>
                <input
                  type="checkbox"
                  checked={errorsOnly}
                  onChange={(e) => setErrorsOnly(e.target.checked)}
                />{" "}
                확인 필요만 보기
              </label>
            </div>
            {!usable && (
              <p className="notice">품명·Lot 열과, 처리 계획·사유·메모 중 하나 이상의 열을 지정하세요.</p>
            )}
            <BulkPreview
              lines={shown}
              statuses={settings.statuses}
              reasons={settings.reasons}
              withAssignment={mapping !== null && (mapping.owner >= 0 || mapping.dueDate >= 0)}
            />
          </section>
          <section className="card bulk-apply">
            <h3 className="card-title">3. {month} 데이터에 적용</h3>
            <p>
              처리 계획·사유는 품명 + Lot 기준으로 저장되어 다음 달 데이터를 올려도 유지됩니다. 관리 이력에
              ‘일괄 입력’으로 기록되고 되돌릴 수 있습니다.
            </p>
            <div className="bulk-buttons">
              {justApplied !== null && (
                <button type="button" disabled={busy} onClick={() => void undo(justApplied)}>
                  방금 적용한 것 되돌리기
                </button>
              )}
              <button type="button" onClick={reset}>
                새로 붙여넣기
              </button>
              <button
                type="button"
                className="primary"
                disabled={busy || !usable || counts.apply === 0 || justApplied !== null}
                onClick={() => void apply()}
              >
                {counts.apply}건 적용
              </button>
            </div>
            {justApplied !== null && (
              <p className="ok-text">적용했습니다. 대시보드와 세부 리스트에 바로 반영됩니다.</p>
            )}
          </section>
        </>
      )}
      <BulkBatches batches={lots.batches} busy={busy} onUndo={(id) => void undo(id)} />
    </div>
  );
}
