import { useMemo, type CSSProperties } from "react";
import { formatCell, shownValue } from "../spreadsheet";
import { charsToEm, fitWidthEm, type FitColumn } from "./columnFit";
import type { ExportColumn, ExportRow } from "./exportTypes";
import { leadingTextColumns, stickyLayout, trailingRun, type StickyPlacement } from "./stickyColumns";

export const CHECK_COLUMN_WIDTH = "34px";
/** Room for the sort arrow beside a header label. */
const SORT_MARK_EM = 1.3;
/** The widest a drawn cell grows; a longer user-named status or reason is cut there. */
const DRAWN_MAX_EM = 16;

/** Screen width of a column; the cell's padding comes on top. */
export function columnWidth(em: number): string {
  return `calc(${em}em + 18px)`;
}

function declaredEm(column: ExportColumn): number {
  return charsToEm(column.width ?? (column.kind === "text" ? 16 : 12));
}

export interface ColumnLayoutInput {
  columns: readonly ExportColumn[];
  rows: readonly ExportRow[];
  total: ExportRow | undefined;
  decimals: number;
  selectable: boolean;
  /** Leading columns that stay at the left edge; by default the leading text columns. */
  frozenColumns?: number;
  /** Trailing columns that stay at the right edge. */
  pinnedRight?: (column: ExportColumn) => boolean;
  /** Columns whose cells the page draws itself: the room they need beside their text, in `em`. */
  drawnCellRoom?: (column: ExportColumn) => number | undefined;
}

export interface ColumnLayout {
  widths: string[];
  placements: (StickyPlacement | null)[];
  check: StickyPlacement | null;
}

/** The class and style that freeze a cell at its edge of the scroll box. */
export function stickyCell(placement: StickyPlacement | null): { className: string; style?: CSSProperties } {
  if (placement === null) return { className: "" };
  const edge = placement.edge ? ` dt-edge-${placement.side}` : "";
  return { className: `dt-sticky${edge}`, style: { [placement.side]: placement.offset } };
}

/**
 * Column widths fitted to what the columns show (fixed widths still let the browser lay out many rows
 * without measuring every cell) and the columns frozen at either edge.
 */
export function useColumnLayout(input: ColumnLayoutInput): ColumnLayout {
  const { columns, rows, total, decimals, selectable, frozenColumns, pinnedRight, drawnCellRoom } = input;
  const widths = useMemo(() => {
    const fitted = fittedWidths(rows, total);
    return columns.map((column) => {
      const room = drawnCellRoom?.(column);
      const key = [column.key, column.kind, column.label, column.unit, column.width, room, decimals].join(
        "\u0000",
      );
      let width = fitted.get(key);
      if (width === undefined) fitted.set(key, (width = fitWidth(column, rows, total, decimals, room)));
      return width;
    });
  }, [columns, rows, total, decimals, drawnCellRoom]);
  return useMemo(() => {
    const frozen = frozenColumns ?? leadingTextColumns(columns);
    const pinned = pinnedRight === undefined ? 0 : trailingRun(columns, pinnedRight);
    const layout = stickyLayout(widths, frozen, pinned, selectable ? CHECK_COLUMN_WIDTH : null);
    return { widths, placements: layout.columns, check: layout.check };
  }, [widths, columns, frozenColumns, pinnedRight, selectable]);
}

/**
 * The widths fitted to a row list, kept with it: pages keep each month's listing, so a month switched back
 * to finds its widths instead of formatting a thousand cells of every column again.
 */
const keptWidths = new WeakMap<
  readonly ExportRow[],
  { total: ExportRow | undefined; widths: Map<string, string> }
>();

function fittedWidths(rows: readonly ExportRow[], total: ExportRow | undefined): Map<string, string> {
  let kept = keptWidths.get(rows);
  if (kept === undefined || kept.total !== total) keptWidths.set(rows, (kept = { total, widths: new Map() }));
  return kept.widths;
}

function fitWidth(
  column: ExportColumn,
  rows: readonly ExportRow[],
  total: ExportRow | undefined,
  decimals: number,
  room: number | undefined,
): string {
  const texts = function* () {
    if (total !== undefined)
      yield formatCell(shownValue(total.cells[column.key], column), column.kind, decimals);
    for (const row of rows)
      yield formatCell(shownValue(row.cells[column.key], column), column.kind, decimals);
  };
  // A drawn cell (a drop-down, a tag) cannot show its text in full on hover, so it gets its whole text.
  const fit: FitColumn = {
    label: column.label,
    maxEm: room === undefined ? declaredEm(column) : DRAWN_MAX_EM,
    headerExtraEm: SORT_MARK_EM,
    cellExtraEm: room,
  };
  return columnWidth(fitWidthEm(fit, texts()));
}
