import { useState } from "react";

interface CommentFieldProps {
  stored: string;
  /** Rejects when the write failed; the store has shown the failure. */
  save: (text: string) => Promise<void>;
}

/** A group's comment, saved on leaving the field; a failed save keeps the text so that leaving again retries. */
export function CommentField({ stored, save }: CommentFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);

  const leave = () => {
    if (draft === null && !failed) return;
    const text = (draft ?? stored).trim();
    if (text === stored.trim() && !failed) {
      setDraft(null);
      return;
    }
    save(text).then(
      () => {
        setDraft(null);
        setFailed(false);
      },
      () => setFailed(true),
    );
  };

  return (
    <input
      type="text"
      className={failed ? "report-comment unsaved" : "report-comment"}
      placeholder="코멘트 (예: BMA 생산 증가)"
      title={failed ? "저장되지 않았습니다. 칸을 다시 벗어나면 다시 저장합니다." : undefined}
      value={draft ?? stored}
      onChange={(e) => setDraft(e.target.value)}
      onKeyDown={(e) => {
        if (e.key === "Enter") e.currentTarget.blur();
      }}
      onBlur={leave}
    />
  );
}
