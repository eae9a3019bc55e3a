import { useState } from "react";
import type { ImportIssue, ImportReport, LotIssue, StockField } from "../core";
import { FIELD_LABELS, REQUIRED_FIELDS, STOCK_FIELDS } from "../import";
import { ReconciliationView } from "./ReconciliationView";
import type { Extraction, UploadView } from "../import";
import {
  canSave,
  checkLines,
  columnOptions,
  excludedLines,
  isMonthText,
  lotDateHint,
  missingRequired,
  previewColumns,
  replaceNotice,
  saveButtonLabel,
  uploadMonthLabel,
  withBaseDate,
  withColumn,
  withForceInclude,
  withHeaderRowNumber,
  withMonth,
  withSkipNonPositive,
} from "./uploadPreview";

interface Props {
  upload: UploadView;
  extraction: Extraction | null;
  extracting: boolean;
  lotIssues: LotIssue[];
  stored: { fileName: string; rowCount: number; edits: number } | null;
  saving: boolean;
  decimals: number;
  onChange: (next: UploadView) => void;
  onSheet: (sheet: string) => void;
  onCancel: () => void;
  onSave: () => void;
}

const cellText = (v: unknown) => (v === undefined || v === null ? "" : String(v));

export function UploadPreview(props: Props) {
  const { upload, extraction, lotIssues, stored, saving, onChange } = props;
  const missing = missingRequired(upload.mapping);
  const columnCount = extraction?.columnCount ?? 0;
  const header = extraction?.headerCells ?? [];
  const options = columnOptions(header, columnCount);
  const report: ImportReport | null = extraction?.report ?? null;
  const lines = report ? checkLines(lotIssues, report) : [];
  const [remembered, setRemembered] = useState<Map<number, ImportIssue>>(() => new Map());
  const excluded = report ? excludedLines(report, upload.forceInclude, remembered) : [];
  const columns = previewColumns(header, columnCount, upload.mapping);

  return (
    <div className="card upload-preview" style={{ padding: 16 }}>
      <h3>
        업로드 확인: {upload.fileName} →{" "}
        <span style={{ color: "#1d4ed8" }}>{uploadMonthLabel(upload.month)}</span>
      </h3>
      <p className="muted">
        열 인식·수량 대사·제외 행을 확인하고 저장하세요. 저장 후에도 [데이터 관리 › 점검 보고]에서 다시 볼 수
        있습니다.
      </p>
      <div style={{ display: "flex", gap: 8, margin: "8px 0" }}>
        <button type="button" className="btn" onClick={props.onCancel}>
          취소
        </button>
        <button
          type="button"
          className="btn primary"
          disabled={!canSave(upload, extraction, saving) || props.extracting}
          onClick={props.onSave}
        >
          {saveButtonLabel(upload, stored !== null)}
        </button>
        {props.extracting && (
          <span className="muted" role="status">
            미리보기 계산 중…
          </span>
        )}
      </div>

      <div style={{ display: "flex", gap: 16, flexWrap: "wrap", alignItems: "end" }}>
        <label>
          기준월 (어느 달 재고인가요?)
          <br />
          <input
            type="month"
            value={isMonthText(upload.month) ? upload.month : ""}
            onChange={(e) => onChange(withMonth(upload, e.target.value))}
          />
        </label>
        <label>
          재고기간 기준일
          <br />
          <input
            type="date"
            value={upload.baseDate}
            onChange={(e) => onChange(withBaseDate(upload, e.target.value))}
          />
        </label>
        {upload.sheetNames.length > 1 && (
          <label>
            시트
            <br />
            <select value={upload.sheet} onChange={(e) => props.onSheet(e.target.value)}>
              {upload.sheetNames.map((name) => (
                <option key={name} value={name}>
                  {name} ({upload.sheetRows[name] ?? 0}행)
                </option>
              ))}
            </select>
          </label>
        )}
        <label>
          제목(헤더) 행 번호
          <br />
          <input
            type="number"
            min={1}
            value={upload.headerRow + 1}
            onChange={(e) => {
              if (e.target.value !== "") onChange(withHeaderRowNumber(upload, Number(e.target.value)));
            }}
            style={{ width: 80 }}
          />
        </label>
      </div>

      {stored !== null && isMonthText(upload.month) && (
        <p className="warn-text">{replaceNotice(upload.month, stored, stored.edits)}</p>
      )}
      {upload.source === "paste-text" && (
        <p className="warn-text">
          ⚠ 붙여넣은 텍스트는 엑셀 화면에 보이는 값(반올림된 값)이라 합계가 엑셀 SUM과 소수점에서 다를 수
          있습니다. 정확히 맞추려면 파일로 업로드하세요.
        </p>
      )}
      {upload.source === "html" && (
        <p className="muted">
          ERP 웹페이지 형식 엑셀 파일입니다. 화면 글자 대신 셀의 실제 값(소수점 전체)으로 읽었습니다.
        </p>
      )}

      <h4>열 지정</h4>
      <div style={{ display: "flex", gap: 12, flexWrap: "wrap" }}>
        {STOCK_FIELDS.map((field: StockField) => {
          const required = REQUIRED_FIELDS.includes(field);
          const unassigned = required && upload.mapping[field] < 0;
          return (
            <label key={field} style={unassigned ? { background: "#fee2e2", padding: 2 } : undefined}>
              {FIELD_LABELS[field]}
              {required && <span style={{ color: "#dc2626" }}>*</span>}
              <br />
              <select
                aria-label={`열 지정 ${FIELD_LABELS[field]}`}
                value={upload.mapping[field]}
                onChange={(e) => onChange(withColumn(upload, field, Number(e.target.value)))}
              >
                {options.map((o) => (
                  <option key={o.value} value={o.value}>
                    {o.label}
                  </option>
                ))}
              </select>
            </label>
          );
        })}
      </div>
      <p>
        <label>
          <input
            type="checkbox"
            checked={upload.skipNonPositive}
            onChange={(e) => onChange(withSkipNonPositive(upload, e.target.checked))}
          />{" "}
          수량 0 이하 행 제외
        </label>{" "}
        <span className="muted small">
          같은 품명·창고·Lot 행은 수량을 합산합니다 · Lot 빈칸은 ‘LOT없음’, 품명 빈칸은 빈칸 그대로 반영하고
          점검 보고에 표시합니다.
        </span>
      </p>

      {missing.length > 0 ? (
        <div
          className="error-box"
          role="alert"
          style={{ color: "#b91c1c", border: "1px solid #fecaca", padding: 8 }}
        >
          필수 열을 지정하세요: {missing.join(", ")}
        </div>
      ) : (
        report !== null && (
          <div style={{ display: "flex", gap: 16, flexWrap: "wrap" }}>
            <div style={{ flex: 1, minWidth: 320 }} data-testid="reconciliation">
              <h4>수량 대사 (엑셀 ↔ 반영)</h4>
              <ReconciliationView report={report} decimals={props.decimals} unitNote="kg (엑셀 원본 단위)" />
            </div>
            <div style={{ flex: 1, minWidth: 320 }} data-testid="preview-checks">
              <h4>반영 후 점검 보고에 표시될 항목</h4>
              {lines.length === 0 ? (
                <p>특이사항 없음</p>
              ) : (
                <ul>
                  {lines.map((l) => (
                    <li key={l.label}>
                      <b>{l.label}</b> {l.detail}
                    </li>
                  ))}
                </ul>
              )}
            </div>
          </div>
        )
      )}

      {excluded.length > 0 && (
        <div data-testid="excluded-rows">
          <h4>
            제외되는 행 ({excluded.length}건){" "}
            <span className="muted small">
              — ‘포함’을 체크하면 그대로 반영합니다 (수량을 알 수 없는 행 제외)
            </span>
          </h4>
          <div style={{ maxHeight: 280, overflow: "auto" }}>
            <table className="plain-table">
              <thead>
                <tr>
                  <th>포함</th>
                  <th>엑셀 행</th>
                  <th>사유</th>
                  <th>품명</th>
                  <th>창고</th>
                  <th>Lot</th>
                  <th>원본 수량</th>
                </tr>
              </thead>
              <tbody>
                {excluded.map(({ issue, includable, included }, i) => (
                  <tr key={`${issue.excelRow}-${i}`}>
                    <td>
                      {includable && (
                        <input
                          type="checkbox"
                          aria-label={`${issue.excelRow}행 포함`}
                          checked={included}
                          onChange={(e) => {
                            setRemembered((m) => new Map(m).set(issue.excelRow, issue));
                            onChange(withForceInclude(upload, issue.excelRow, e.target.checked));
                          }}
                        />
                      )}
                    </td>
                    <td className="num">{issue.excelRow}</td>
                    <td>{issue.note}</td>
                    <td>
                      {issue.itemName === "" ? <span className="muted">(품명 빈칸)</span> : issue.itemName}
                    </td>
                    <td>{issue.warehouse}</td>
                    <td>{issue.lot}</td>
                    <td className="num">{issue.qtyRaw}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          {upload.forceInclude.length > 0 && (
            <p className="muted">포함으로 바꾼 행 {upload.forceInclude.length}건은 반영됩니다.</p>
          )}
        </div>
      )}

      <h4>미리보기 (원본 상위 10행)</h4>
      <div style={{ maxHeight: 320, overflow: "auto" }}>
        <table className="plain-table" data-testid="source-preview">
          <thead>
            <tr>
              <th>행</th>
              {columns.map((c) => (
                <th key={c.index} style={c.tag ? { background: "#eff4ff" } : undefined}>
                  {c.title}
                  {c.tag && (
                    <span className="tag" style={{ marginLeft: 4, color: "#1d4ed8", fontSize: 11 }}>
                      {c.tag}
                    </span>
                  )}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {(extraction?.lines ?? []).map((line, i) => (
              <tr key={i}>
                <td className="num muted">{upload.headerRow + 2 + i}</td>
                {columns.map((c) => {
                  const text = cellText(line[c.index]);
                  const hint = c.isLot ? lotDateHint(line[c.index]) : null;
                  return (
                    <td
                      key={c.index}
                      className={c.tag ? undefined : "muted"}
                      style={c.tag ? { background: "#f8faff" } : undefined}
                    >
                      {text}
                      {hint && <span className="muted"> {hint}</span>}
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}
