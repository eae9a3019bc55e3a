import { Fragment, memo, useCallback, useMemo, useState, type DragEvent, type ReactNode } from "react";
import { useRowWindow } from "./useRowWindow";
import { useScrollEdges } from "./useScrollEdges";
import { formatCell, formatNumber, shownValue } from "../spreadsheet";
import { hasGroupedHeader, headerRuns } from "./headers";
import { TOTAL_ROW_ID, type ExportColumn, type ExportRow, type ExportTable } from "./exportTypes";
import { stickyCell, useColumnLayout } from "./useColumnLayout";
import type { StickyPlacement } from "./stickyColumns";

export type SortDir = 1 | -1;

export interface SortState {
  key: string | null;
  dir: SortDir;
}

export const NO_SORT: SortState = { key: null, dir: 1 };

export const DEFAULT_ROW_LIMIT = 1000;
export const MORE_ROWS_STEP = 2000;
export const DEFAULT_EMPTY_TEXT = "표시할 데이터가 없습니다.";

/** Text columns start ascending, figures descending (largest first). */
export function firstSortDir(column: Pick<ExportColumn, "kind">): SortDir {
  return column.kind === "text" ? 1 : -1;
}

/** The three-step header cycle: first direction, reversed, then the table's own order. */
export function nextSort(current: SortState, column: ExportColumn): SortState {
  const first = firstSortDir(column);
  if (current.key !== column.key) return { key: column.key, dir: first };
  if (current.dir === first) return { key: column.key, dir: first === 1 ? -1 : 1 };
  return NO_SORT;
}

export function isCellClickableDefault(row: ExportRow, column: ExportColumn): boolean {
  void row;
  return column.kind !== "text";
}

export interface DataTableProps {
  table: ExportTable;
  /** Display decimals: 2 for t, else the decimals setting. */
  decimals: number;
  sort?: SortState;
  onSort?: (next: SortState) => void;
  rowLimit?: number;
  onHeaderClick?: (column: ExportColumn) => void;
  headerMark?: (column: ExportColumn) => ReactNode | undefined;
  headerTitle?: (column: ExportColumn) => string | undefined;
  /**
   * Turns on drag reordering of the columns (one-row headers only), and on each header but the first
   * the button "이 열로 먼저 정렬", which drops that column on the first one.
   */
  onColumnDrop?: (draggedKey: string, targetKey: string) => void;
  /** Leading columns that stay in view when the table scrolls sideways; by default its label columns. */
  frozenColumns?: number;
  /** Trailing summary columns that stay at the right edge. */
  pinnedRight?: (column: ExportColumn) => boolean;
  /**
   * Columns whose cells `renderCell` draws as more than their text (drop-downs, colour bars, tags): the
   * room such a cell needs beside its text, in `em`. Every column fits what it shows.
   */
  drawnCellRoom?: (column: ExportColumn) => number | undefined;
  selectable?: boolean;
  selected?: ReadonlySet<string>;
  onSelectionChange?: (next: Set<string>) => void;
  onRowClick?: (row: ExportRow) => void;
  onCellClick?: (row: ExportRow, column: ExportColumn) => void;
  isCellClickable?: (row: ExportRow, column: ExportColumn) => boolean;
  /** Content of a cell; undefined or null falls back to the formatted value. */
  renderCell?: (row: ExportRow, column: ExportColumn) => ReactNode | undefined;
  maxHeight?: number | string;
  emptyText?: string;
}

const EMPTY_SELECTION: ReadonlySet<string> = new Set();

function signClass(column: ExportColumn, value: unknown): string {
  if (typeof value !== "number" || (column.kind !== "delta" && column.kind !== "deltaPercent")) return "";
  if (value > 1e-9) return " up";
  if (value < -1e-9) return " down";
  return "";
}

interface RowProps {
  row: ExportRow;
  columns: ExportColumn[];
  placements: (StickyPlacement | null)[];
  check: StickyPlacement | null;
  decimals: number;
  isTotal: boolean;
  selectable: boolean;
  isSelected: boolean;
  onToggle?: (id: string) => void;
  onRowClick?: (row: ExportRow) => void;
  onCellClick?: (row: ExportRow, column: ExportColumn) => void;
  isCellClickable: (row: ExportRow, column: ExportColumn) => boolean;
  renderCell?: (row: ExportRow, column: ExportColumn) => ReactNode | undefined;
}

const TableRow = memo(function TableRow(props: RowProps) {
  const { row, columns, placements, decimals, isTotal, selectable, isSelected, onCellClick, onRowClick } =
    props;
  const checkSticky = stickyCell(props.check);
  const classes = [
    row.className ?? "",
    onRowClick && !isTotal ? "clickable" : "",
    isSelected ? "selected" : "",
  ]
    .filter((c) => c !== "")
    .join(" ");
  return (
    <tr className={classes || undefined} onClick={onRowClick && !isTotal ? () => onRowClick(row) : undefined}>
      {selectable && (
        <td
          className={`dt-check ${checkSticky.className}`}
          style={checkSticky.style}
          onClick={(e) => e.stopPropagation()}
        >
          {!isTotal && (
            <input
              type="checkbox"
              aria-label="선택"
              checked={isSelected}
              onChange={() => props.onToggle?.(row.id)}
            />
          )}
        </td>
      )}
      {columns.map((column, index) => {
        const value = shownValue(row.cells[column.key], column);
        const sticky = stickyCell(placements[index]);
        const rendered = props.renderCell?.(row, column);
        const content = rendered ?? formatCell(value, column.kind, decimals);
        const clickable =
          onCellClick !== undefined &&
          !isTotal &&
          typeof value === "number" &&
          value !== 0 &&
          props.isCellClickable(row, column);
        const numeric = column.kind !== "text";
        // Any text may be clipped by its column; the whole of it shows on hover.
        const title = typeof value === "string" && value !== "" ? value : undefined;
        const classes = [
          numeric ? "num" : "",
          signClass(column, value),
          clickable ? "cell-link" : "",
          sticky.className,
        ];
        return (
          <td
            key={column.key}
            className={classes.filter((c) => c !== "").join(" ") || undefined}
            style={sticky.style}
            title={title}
            onClick={
              clickable
                ? (e) => {
                    e.stopPropagation();
                    onCellClick(row, column);
                  }
                : undefined
            }
          >
            {content}
          </td>
        );
      })}
    </tr>
  );
});

function SpacerRow(props: { height: number; colSpan: number }) {
  return (
    <tr className="dt-spacer" aria-hidden="true" style={{ height: props.height }}>
      <td colSpan={props.colSpan} />
    </tr>
  );
}

export function DataTable(props: DataTableProps) {
  const {
    table,
    decimals,
    sort = NO_SORT,
    onSort,
    rowLimit = DEFAULT_ROW_LIMIT,
    selectable = false,
    selected = EMPTY_SELECTION,
    onSelectionChange,
    emptyText = DEFAULT_EMPTY_TEXT,
  } = props;
  const [shown, setShown] = useState(rowLimit);
  const [dragKey, setDragKey] = useState<string | null>(null);
  const [dropKey, setDropKey] = useState<string | null>(null);
  const { columns, rows, total } = table;
  const grouped = hasGroupedHeader(columns);
  const reorderable = props.onColumnDrop !== undefined && !grouped;
  const colSpan = columns.length + (selectable ? 1 : 0);
  const isCellClickable = props.isCellClickable ?? isCellClickableDefault;
  const layout = useColumnLayout({
    columns,
    rows,
    total,
    decimals,
    selectable,
    frozenColumns: props.frozenColumns,
    pinnedRight: props.pinnedRight,
    drawnCellRoom: props.drawnCellRoom,
  });
  const placementOf = new Map(columns.map((c, i) => [c.key, layout.placements[i]]));
  const firstKey = columns[0]?.key;

  const clickHeader = (column: ExportColumn) => {
    if (props.onHeaderClick) props.onHeaderClick(column);
    else onSort?.(nextSort(sort, column));
  };

  const mark = (column: ExportColumn): ReactNode => {
    const custom = props.headerMark?.(column);
    if (custom !== undefined) return custom;
    if (sort.key !== column.key) return null;
    return sort.dir === 1 ? " ▲" : " ▼";
  };

  const dragProps = (column: ExportColumn) =>
    reorderable
      ? {
          draggable: true,
          onDragStart: (e: DragEvent) => {
            e.dataTransfer.effectAllowed = "move";
            e.dataTransfer.setData("text/plain", column.key);
            setDragKey(column.key);
          },
          onDragOver: (e: DragEvent) => {
            if (dragKey === null) return;
            e.preventDefault();
            if (dropKey !== column.key) setDropKey(column.key);
          },
          onDragLeave: () => setDropKey((k) => (k === column.key ? null : k)),
          onDrop: (e: DragEvent) => {
            e.preventDefault();
            if (dragKey !== null && dragKey !== column.key) props.onColumnDrop?.(dragKey, column.key);
            setDragKey(null);
            setDropKey(null);
          },
          onDragEnd: () => {
            setDragKey(null);
            setDropKey(null);
          },
        }
      : {};

  const labelCell = (column: ExportColumn, rowSpan?: number, accent = !grouped) => {
    const sticky = stickyCell(placementOf.get(column.key) ?? null);
    const classes = ["sortable", column.kind !== "text" ? "num" : "", sticky.className];
    if (dragKey === column.key) classes.push("dragging");
    if (dropKey === column.key && dragKey !== column.key) classes.push("drop-target");
    const moveFirst = reorderable && firstKey !== undefined && column.key !== firstKey;
    return (
      <th
        key={column.key}
        rowSpan={rowSpan}
        className={classes.filter((c) => c !== "").join(" ")}
        style={{
          ...sticky.style,
          ...(accent && column.color ? { borderTop: `3px solid ${column.color}` } : {}),
        }}
        title={props.headerTitle?.(column) ?? column.label}
        onClick={() => clickHeader(column)}
        {...dragProps(column)}
      >
        <HeaderLabel label={column.label} />
        {mark(column)}
        {moveFirst && (
          <button
            type="button"
            className="dt-move-first"
            title="이 열로 먼저 정렬 (맨 왼쪽으로 옮기기)"
            aria-label={`${column.label}: 이 열로 먼저 정렬`}
            onClick={(e) => {
              e.stopPropagation();
              props.onColumnDrop?.(column.key, firstKey);
            }}
          >
            ⇤
          </button>
        )}
      </th>
    );
  };

  /** A pinned group heading stays above its pinned columns. */
  const groupSticky = (groupColumns: readonly ExportColumn[]) => {
    const placements = groupColumns.map((c) => placementOf.get(c.key) ?? null);
    const last = placements[placements.length - 1];
    if (placements.some((p) => p === null) || last === null) return stickyCell(null);
    const side = last.side;
    const outer = side === "right" ? last : placements[0];
    return stickyCell(outer === null ? null : { ...outer, edge: placements.some((p) => p?.edge === true) });
  };

  // Not on every scroll step: with every row selected this goes through all of them.
  const allSelected = useMemo(
    () => rows.length > 0 && rows.every((r) => selected.has(r.id)),
    [rows, selected],
  );
  const checkHeaderSticky = stickyCell(layout.check);
  const checkHeader = selectable && (
    <th
      className={`dt-check ${checkHeaderSticky.className}`}
      style={checkHeaderSticky.style}
      rowSpan={grouped ? 2 : undefined}
    >
      <input
        type="checkbox"
        aria-label="전체 선택"
        checked={allSelected}
        onChange={() => onSelectionChange?.(allSelected ? new Set() : new Set(rows.map((r) => r.id)))}
      />
    </th>
  );
  // Stable while the selection is, so rows that stay in view are not drawn again as the table scrolls.
  const toggle = useCallback(
    (id: string) => {
      const next = new Set(selected);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      onSelectionChange?.(next);
    },
    [selected, onSelectionChange],
  );

  let header: ReactNode;
  if (grouped) {
    const runs = headerRuns(columns);
    header = (
      <>
        <tr>
          {checkHeader}
          {runs.map((run) => {
            const first = run.columns[0];
            if (run.group === null) return labelCell(first, 2, true);
            const sticky = groupSticky(run.columns);
            return (
              <th
                key={`g:${run.start}`}
                colSpan={run.span}
                className={`dt-group ${sticky.className}`}
                style={{ ...sticky.style, ...(first.color ? { borderTop: `3px solid ${first.color}` } : {}) }}
              >
                {run.group}
              </th>
            );
          })}
        </tr>
        <tr>{runs.flatMap((run) => (run.group === null ? [] : run.columns.map((c) => labelCell(c))))}</tr>
      </>
    );
  } else {
    header = (
      <tr>
        {checkHeader}
        {columns.map((c) => labelCell(c))}
      </tr>
    );
  }

  const listed = Math.min(rows.length, shown);
  // Only the rows in view are mounted; spacer rows stand in for the others so the scroll bar and the
  // keyboard behave as with all rows. Sorting, totals, copy and export always see every row.
  const { start, end, before, after, setBox, onScroll } = useRowWindow(
    listed,
    "tbody tr:not(.dt-spacer)",
    "thead",
  );
  const [scrollBox, setScrollBox] = useState<HTMLDivElement | null>(null);
  useScrollEdges(scrollBox);
  const boxRef = useCallback(
    (el: HTMLDivElement | null) => {
      setBox(el);
      setScrollBox(el);
    },
    [setBox],
  );
  const visible = rows.slice(start, end);
  const rowProps = {
    columns,
    placements: layout.placements,
    check: layout.check,
    decimals,
    selectable,
    onToggle: toggle,
    onRowClick: props.onRowClick,
    onCellClick: props.onCellClick,
    isCellClickable,
    renderCell: props.renderCell,
  };

  return (
    <div
      className="dt-wrap"
      ref={boxRef}
      onScroll={onScroll}
      style={{ maxHeight: props.maxHeight ?? "calc(100vh - 260px)" }}
    >
      <table className="dt">
        <colgroup>
          {selectable && <col className="dt-check-col" />}
          {columns.map((c, i) => (
            <col key={c.key} style={{ width: layout.widths[i] }} />
          ))}
        </colgroup>
        <thead>{header}</thead>
        <tbody>
          {before > 0 && <SpacerRow height={before} colSpan={colSpan} />}
          {visible.map((row) => (
            <TableRow
              key={row.id}
              row={row}
              isTotal={false}
              isSelected={selected.has(row.id)}
              {...rowProps}
            />
          ))}
          {after > 0 && <SpacerRow height={after} colSpan={colSpan} />}
          {rows.length === 0 && (
            <tr className="dt-empty">
              <td colSpan={colSpan}>{emptyText}</td>
            </tr>
          )}
          {rows.length > shown && (
            <tr className="dt-more">
              <td colSpan={colSpan}>
                {formatNumber(shown, 0)}행까지 표시 중 (전체 {formatNumber(rows.length, 0)}행) —{" "}
                <button type="button" className="link" onClick={() => setShown((n) => n + MORE_ROWS_STEP)}>
                  더 보기
                </button>{" "}
                · 복사/엑셀 내보내기는 전체 행이 포함됩니다.
              </td>
            </tr>
          )}
        </tbody>
        {total !== undefined && (
          <tfoot>
            <TableRow row={total} isTotal isSelected={false} {...rowProps} />
          </tfoot>
        )}
      </table>
    </div>
  );
}

/** A header label that may break before a bracket: "재고기간(개월)" takes two short lines. */
function HeaderLabel({ label }: { label: string }) {
  const parts = label.split(/(?=\()/);
  return parts.map((part, i) => (
    <Fragment key={i}>
      {i > 0 && <wbr />}
      {part}
    </Fragment>
  ));
}

export function isTotalRow(row: ExportRow): boolean {
  return row.id === TOTAL_ROW_ID;
}
