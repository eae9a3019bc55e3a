import { useRef, useState, type DragEvent } from "react";
import { monthLabel } from "../core";
import { Chip } from "../tables";
import { monthChips, monthStateTag } from "./uploadPreview";

export const STOCK_FILE_ACCEPT = ".xlsx,.xls,.xlsm,.csv,.txt";

interface Props {
  month: string;
  today: string;
  stored: (month: string) => boolean;
  reading: boolean;
  onMonth: (month: string) => void;
  onFile: (file: File) => void;
  onPaste: () => void;
  onTemplate: () => void;
  onSample: () => void;
}

export function UploadCard({
  month,
  today,
  stored,
  reading,
  onMonth,
  onFile,
  onPaste,
  onTemplate,
  onSample,
}: Props) {
  const input = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  const tag = monthStateTag(month, stored);

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setOver(false);
    const file = event.dataTransfer.files[0];
    if (file) onFile(file);
  };

  return (
    <div
      className={`card upload-card${over ? " drag-over" : ""}`}
      onDragOver={(e) => {
        e.preventDefault();
        setOver(true);
      }}
      onDragLeave={() => setOver(false)}
      onDrop={onDrop}
      style={{
        textAlign: "center",
        border: `2px dashed ${over ? "#1d4ed8" : "#d1d5db"}`,
        background: over ? "#eff4ff" : "#ffffff",
        padding: 24,
        borderRadius: 8,
      }}
    >
      <div style={{ fontSize: 32 }}>📥</div>
      <h3>월별 재고 파일 업로드</h3>
      <div style={{ margin: "12px 0" }}>
        <span>① 어느 달 재고인가요? </span>
        {monthChips(today).map((chip) => (
          <Chip key={chip.month} active={chip.month === month} onClick={() => onMonth(chip.month)}>
            {chip.label}
          </Chip>
        ))}
        <input
          type="month"
          aria-label="업로드할 달"
          value={month}
          onChange={(e) => {
            if (e.target.value !== "") onMonth(e.target.value);
          }}
        />
        <span
          className="tag"
          style={{ color: tag.replace ? "#b45309" : "#15803d", marginLeft: 8, fontWeight: 600 }}
          data-testid="month-state"
        >
          {tag.text}
        </span>
      </div>
      <p>
        ② 엑셀(xlsx, xls) 또는 CSV 파일을 여기로 끌어다 놓거나 아래 버튼을 누르세요.
        <br />
        필수 열: <b>품명, Lot, 재고 수량</b> (창고 권장 · 품번/단위/금액 선택) — 열 이름은 자동 인식합니다.
      </p>
      {reading ? (
        <p className="muted" role="status">
          파일을 읽는 중…
        </p>
      ) : (
        <div style={{ display: "flex", gap: 8, justifyContent: "center" }}>
          <button type="button" className="btn primary" onClick={() => input.current?.click()}>
            {monthLabel(month)} 파일 선택
          </button>
          <button type="button" className="btn" onClick={onPaste}>
            엑셀에서 복사한 표 붙여넣기
          </button>
        </div>
      )}
      <input
        ref={input}
        type="file"
        accept={STOCK_FILE_ACCEPT}
        data-testid="stock-file-input"
        style={{ display: "none" }}
        onChange={(e) => {
          const file = e.target.files?.[0];
          // Reset so that choosing the same file again still reads it.
          e.target.value = "";
          if (file) onFile(file);
        }}
      />
      <div className="small" style={{ marginTop: 12 }}>
        <button type="button" className="link" onClick={onTemplate}>
          업로드 양식 받기
        </button>
        {" · "}
        <button type="button" className="link" onClick={onSample}>
          샘플 데이터로 체험하기
        </button>
      </div>
    </div>
  );
}
