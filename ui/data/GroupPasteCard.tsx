import { useMemo, useState, type ReactNode } from "react";
import {
  applyGroupTable,
  GROUP_RESULT_LABELS,
  parseGroupTable,
  type GroupTableLine,
  type GroupTableResult,
} from "../import";
import { errorMessage } from "../storage";
import { type ExportColumn, type ExportRow, type ExportTable, DataTable, Pill } from "../tables";
import { useStore } from "../store";

const RESULT_COLORS: Readonly<Record<GroupTableResult, string>> = {
  new: "#15803d",
  change: "#15803d",
  unknown: "#2563eb",
  same: "#9ca3af",
  error: "#dc2626",
};

const PILL_ORDER: readonly GroupTableResult[] = ["new", "change", "unknown", "same", "error"];

const PREVIEW_COLUMNS: ExportColumn[] = [
  { key: "line", label: "줄", kind: "text", width: 5 },
  { key: "name", label: "품명", kind: "text", width: 24 },
  { key: "g1", label: "품목군1", kind: "text", width: 14 },
  { key: "g2", label: "품목군2", kind: "text", width: 14 },
  { key: "now", label: "지금", kind: "text", width: 20 },
  { key: "result", label: "결과", kind: "text", width: 40 },
];

const PLACEHOLDER = "품명\t품목군1\t품목군2\nPA6-1013\tPA6\t나일론";

function nowText(line: GroupTableLine): string {
  const parts = line.before ? [line.before.g1, line.before.g2].filter((g) => g !== "") : [];
  return parts.length > 0 ? parts.join(" / ") : "-";
}

const applies = (line: GroupTableLine) =>
  line.result === "new" || line.result === "change" || line.result === "unknown";

interface Props {
  /** Keys of every item name in the stored months. */
  knownKeys: ReadonlySet<string>;
  onApplied: () => void;
}

/** Reads a pasted item-group table, shows what each line would do, and applies it on request. */
export function GroupPasteCard({ knownKeys, onApplied }: Props) {
  const store = useStore();
  const [text, setText] = useState("");
  const [keepExisting, setKeepExisting] = useState(true);

  const lines = useMemo(
    () => (text.trim() === "" ? [] : parseGroupTable(text, store.itemGroups, knownKeys, keepExisting)),
    [text, store.itemGroups, knownKeys, keepExisting],
  );
  const counts = useMemo(() => {
    const c: Record<GroupTableResult, number> = { new: 0, change: 0, unknown: 0, same: 0, error: 0 };
    for (const line of lines) c[line.result]++;
    return c;
  }, [lines]);
  const toApply = counts.new + counts.change + counts.unknown;

  const byId = useMemo(() => new Map(lines.map((l) => [String(l.line), l])), [lines]);
  const table: ExportTable = useMemo(
    () => ({
      title: "붙여넣기 미리보기",
      columns: PREVIEW_COLUMNS,
      rows: lines.map((l) => ({
        id: String(l.line),
        cells: { line: String(l.line), name: l.name, g1: l.g1, g2: l.g2, now: nowText(l) },
        className: l.result === "same" ? "group-same" : undefined,
      })),
    }),
    [lines],
  );

  const renderCell = (row: ExportRow, column: ExportColumn): ReactNode => {
    const line = byId.get(row.id);
    if (line === undefined) return undefined;
    if (column.key === "name" && line.name === "") return <span className="group-blank">(빈칸)</span>;
    if (column.key !== "result") return undefined;
    return (
      <>
        <Pill name={GROUP_RESULT_LABELS[line.result]} color={RESULT_COLORS[line.result]} />
        {line.note !== undefined && <span className="muted"> {line.note}</span>}
      </>
    );
  };

  const apply = async () => {
    const { store: next, applied } = applyGroupTable(store.itemGroups, lines.filter(applies));
    try {
      await store.saveItemGroups(next);
      store.toast(`품목군 ${applied}건을 반영했습니다.`, "ok");
      setText("");
      onApplied();
    } catch (error) {
      store.toast(`저장 실패: ${errorMessage(error)}`, "error");
    }
  };

  return (
    <div className="card group-paste">
      <h3 className="card-title">엑셀에서 붙여넣기</h3>
      <p className="muted">
        엑셀에서 [품명 | 품목군1 | 품목군2] 세 열을 복사(Ctrl+C)해 아래에 붙여넣기(Ctrl+V) → 확인 후 적용 · 첫
        줄이 제목이면 제목으로 열을 찾습니다 · 품명은 공백·대소문자 무시하고 연결
      </p>
      <label className="check">
        <input type="checkbox" checked={keepExisting} onChange={(e) => setKeepExisting(e.target.checked)} />{" "}
        빈 칸은 기존 값 유지
      </label>
      <textarea
        className="mono group-paste-text"
        rows={6}
        aria-label="품목군 표 붙여넣기"
        placeholder={PLACEHOLDER}
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
      {lines.length > 0 && (
        <>
          <div className="group-paste-summary">
            {PILL_ORDER.filter((r) => r !== "error" || counts.error > 0).map((r) => (
              <Pill key={r} name={`${GROUP_RESULT_LABELS[r]} ${counts[r]}`} color={RESULT_COLORS[r]} />
            ))}
            <button type="button" className="primary" disabled={toApply === 0} onClick={() => void apply()}>
              {toApply}건 적용
            </button>
          </div>
          <DataTable table={table} decimals={0} renderCell={renderCell} maxHeight="40vh" />
        </>
      )}
    </div>
  );
}
