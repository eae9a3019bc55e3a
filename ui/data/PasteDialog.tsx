import { useState, type ClipboardEvent } from "react";
import { monthLabel } from "../core";
import { readPastedHtml } from "../import";
import { type Grid } from "../spreadsheet";
import { Modal } from "../tables";

interface Props {
  month: string;
  onClose: () => void;
  /** Receives the grid and whether it came from the clipboard's HTML; false keeps the dialog open. */
  onNext: (grid: Grid, fromHtml: boolean) => boolean | Promise<boolean>;
  /** Text-only pastes are split here, as the caller chooses. */
  splitText: (text: string) => Grid;
}

/** The dialog for a table pasted from a spreadsheet; the HTML flavour holds the exact cell values. */
export function PasteDialog({ month, onClose, onNext, splitText }: Props) {
  const [text, setText] = useState("");
  const [held, setHeld] = useState<Grid | null>(null);
  const blank = text.trim() === "";

  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const html = event.clipboardData.getData("text/html");
    let grid: Grid | null = null;
    if (html) {
      try {
        grid = readPastedHtml(html);
      } catch {
        grid = null;
      }
    }
    setHeld(grid);
  };

  const onChange = (value: string) => {
    setText(value);
    if (value.trim() === "") setHeld(null);
  };

  const next = async () => {
    const grid = held ?? splitText(text);
    if (await onNext(grid, held !== null)) {
      setText("");
      setHeld(null);
    }
  };

  return (
    <Modal
      title={`엑셀에서 복사한 표 붙여넣기 → ${monthLabel(month)}`}
      wide
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            취소
          </button>
          <button type="button" className="btn primary" disabled={blank} onClick={() => void next()}>
            다음
          </button>
        </>
      }
    >
      <p>엑셀에서 제목 행을 포함한 표 범위를 복사(Ctrl+C)한 뒤 아래 칸에 붙여넣기(Ctrl+V) 하세요.</p>
      <textarea
        aria-label="붙여넣을 표"
        rows={14}
        autoFocus
        value={text}
        onPaste={onPaste}
        onChange={(e) => onChange(e.target.value)}
        style={{ width: "100%", fontFamily: "monospace", boxSizing: "border-box" }}
      />
      {!blank &&
        (held !== null ? (
          <p className="ok-text">엑셀의 실제 값(소수점 전체)으로 읽었습니다 — {held.length}행</p>
        ) : (
          <p className="warn-text">
            텍스트로만 붙여넣어져 엑셀 화면에 보이는 값(반올림된 값)으로 읽습니다. 소수점까지 엑셀 SUM과
            맞추려면 엑셀에서 다시 복사하거나 파일로 업로드하세요.
          </p>
        ))}
    </Modal>
  );
}
