import { useMemo, useState, type ReactNode } from "react";
import { errorMessage } from "../storage";
import {
  exportWorkbookAction,
  type ExportColumn,
  type ExportRow,
  type ExportTable,
  DataTable,
  Pill,
} from "../tables";
import { useStore } from "../store";
import { GroupPasteCard } from "./GroupPasteCard";
import {
  emptyListText,
  filterCounts,
  filterLabel,
  FILTERS,
  groupExportTable,
  groupSuggestions,
  itemLines,
  scanItemNames,
  setGroupField,
  visibleLines,
  yearMonthShort,
  type GroupField,
  type ItemFilter,
  type ItemLine,
} from "./itemList";

const LIST_COLUMNS: ExportColumn[] = [
  { key: "name", label: "품명", kind: "text", width: 30 },
  { key: "g1", label: "품목군1", kind: "text", width: 18 },
  { key: "g2", label: "품목군2", kind: "text", width: 18 },
  { key: "first", label: "처음 등장", kind: "text", width: 10 },
  { key: "last", label: "최근 재고월", kind: "text", width: 10 },
];

interface GroupInputProps {
  value: string;
  field: GroupField;
  name: string;
  onCommit: (value: string) => void;
}

/** An inline group field: saves on leaving when the trimmed text differs; Enter leaves. */
function GroupInput({ value, field, name, onCommit }: GroupInputProps) {
  const [draft, setDraft] = useState(value);
  return (
    <input
      type="text"
      className="group-input"
      list={`group-suggest-${field}`}
      aria-label={`${name} ${field === "g1" ? "품목군1" : "품목군2"}`}
      placeholder="입력"
      value={draft}
      onChange={(e) => setDraft(e.target.value)}
      onKeyDown={(e) => {
        if (e.key === "Enter") e.currentTarget.blur();
      }}
      onBlur={() => {
        const next = draft.trim();
        if (next !== value) onCommit(next);
      }}
    />
  );
}

/** The "품목군" tab: every item name with its two groups, typed inline or pasted as a table. */
export function GroupsTab() {
  const store = useStore();
  const [chosen, setFilter] = useState<ItemFilter>("all");
  const [search, setSearch] = useState("");
  const [pasteOpen, setPasteOpen] = useState(false);

  // The month scan is the costly part; it waits for the months to change, while groups join cheaply.
  const scan = useMemo(
    () => scanItemNames(Object.values(store.snapshots).map((s) => ({ month: s.month, rows: s.rows }))),
    [store.snapshots],
  );
  const knownKeys = useMemo(() => new Set(scan.items.keys()), [scan]);
  const lines = useMemo(
    () => itemLines(scan, store.itemGroups, store.curMonth),
    [scan, store.itemGroups, store.curMonth],
  );
  const counts = useMemo(() => filterCounts(lines), [lines]);
  // The no-data chip goes away with its last line; the list then falls back to all lines.
  const filter = chosen === "nodata" && counts.nodata === 0 ? "all" : chosen;
  const shown = useMemo(() => visibleLines(lines, filter, search), [lines, filter, search]);
  const suggestions = useMemo(
    () => ({ g1: groupSuggestions(store.itemGroups, "g1"), g2: groupSuggestions(store.itemGroups, "g2") }),
    [store.itemGroups],
  );

  const byKey = useMemo(() => new Map(shown.map((l) => [l.key, l])), [shown]);
  const table: ExportTable = useMemo(
    () => ({
      title: "품목군",
      columns: LIST_COLUMNS,
      rows: shown.map((l) => ({ id: l.key, cells: { name: l.name, g1: l.g1, g2: l.g2 } })),
    }),
    [shown],
  );

  const saveField = (line: ItemLine, field: GroupField, value: string) => {
    store
      .saveItemGroups((current) => setGroupField(current, line.name, field, value))
      .catch((error: unknown) => store.toast(`저장 실패: ${errorMessage(error)}`, "error"));
  };

  const renderCell = (row: ExportRow, column: ExportColumn): ReactNode => {
    const line = byKey.get(row.id);
    if (line === undefined) return undefined;
    switch (column.key) {
      case "name":
        return (
          <span className="group-name">
            {line.name}
            {line.isNew && <Pill name="새 품명" color="#2563eb" />}
            {!line.noData && line.g1 === "" && line.g2 === "" && <Pill name="미지정" color="#dc2626" />}
          </span>
        );
      case "g1":
      case "g2":
        return (
          <GroupInput
            key={`${line.key}:${line[column.key]}`}
            value={line[column.key]}
            field={column.key}
            name={line.name}
            onCommit={(value) => saveField(line, column.key as GroupField, value)}
          />
        );
      case "first":
        return line.first === "" ? <span className="muted">데이터 없음</span> : yearMonthShort(line.first);
      case "last":
        return line.last === "" ? "-" : yearMonthShort(line.last);
      default:
        return undefined;
    }
  };

  const exportList = () =>
    void exportWorkbookAction([groupExportTable(lines)], "품목군_기준자료", {
      decimals: store.decimals,
      toast: store.toast,
      saveFile: (name, bytes, filter, ext) => store.bridge.saveFile(name, bytes, filter, ext),
    });

  // A list built from part of the months would show names as missing that are only not read yet.
  if (store.monthsLoading) return <p className="muted">다른 달 데이터를 읽는 중입니다…</p>;

  return (
    <div className="groups-tab">
      <div className="groups-toolbar">
        <span className="muted">
          품명마다 품목군1·2를 지정하면 재고 현황 · 장기재고 증감 · 세부 리스트 · 보고 자료에서 품목군으로
          묶어 볼 수 있습니다.
        </span>
        <span className="groups-toolbar-actions">
          <button
            type="button"
            className={pasteOpen ? undefined : "primary"}
            onClick={() => setPasteOpen((o) => !o)}
          >
            {pasteOpen ? "붙여넣기 닫기" : "엑셀 붙여넣기"}
          </button>
          <button type="button" onClick={exportList}>
            ⬇ 엑셀로 내보내기
          </button>
        </span>
      </div>
      {pasteOpen && <GroupPasteCard knownKeys={knownKeys} onApplied={() => setPasteOpen(false)} />}
      <div className="card">
        <div className="groups-head">
          {FILTERS.filter((f) => f !== "nodata" || counts.nodata > 0).map((f) => (
            <button
              key={f}
              type="button"
              className={"chip" + (f === filter ? " active" : "")}
              aria-pressed={f === filter}
              onClick={() => setFilter(f)}
            >
              {filterLabel(f, counts[f])}
            </button>
          ))}
          <input
            type="search"
            className="groups-search"
            placeholder="품명/품목군 검색"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
        </div>
        {shown.length === 0 ? (
          <p className="muted groups-empty">{emptyListText(filter)}</p>
        ) : (
          <DataTable table={table} decimals={0} renderCell={renderCell} maxHeight="62vh" />
        )}
        {(["g1", "g2"] as const).map((field) => (
          <datalist key={field} id={`group-suggest-${field}`}>
            {suggestions[field].map((v) => (
              <option key={v} value={v} />
            ))}
          </datalist>
        ))}
        <p className="muted small">
          칸을 눌러 바로 입력(Enter 또는 다른 곳을 누르면 저장) · 기존 품목군은 자동완성 · 새 재고 파일을
          올리면 새 품명이 ‘이번 달 새 품명’·‘품목군 미지정’에 나타납니다 · PC에만 저장되고 백업에 포함됩니다
        </p>
      </div>
    </div>
  );
}
