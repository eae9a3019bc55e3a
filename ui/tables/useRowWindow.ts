import { useCallback, useLayoutEffect, useState } from "react";

/** Rows kept mounted above and below the visible ones, so a quick scroll does not show blank space. */
export const ROW_MARGIN = 15;
/**
 * The window moves in steps of this many rows: every move lays out and paints the whole table again, so
 * moving on every scrolled row missed frames. Kept below `ROW_MARGIN` so the margin still covers the rows
 * scrolled into view between two steps.
 */
export const ROW_STEP = 10;
/** Below this many rows everything is mounted; a short list is cheaper than the bookkeeping. */
export const WINDOW_FROM_ROWS = 120;
/** Rows mounted before the first measurement. */
const FIRST_WINDOW = 60;

interface Metrics {
  rowHeight: number;
  /** Height of whatever sits above the first row inside the scroll box (a table header). */
  offset: number;
  viewHeight: number;
}

export interface RowWindow {
  /** First and one past the last row index to mount. */
  start: number;
  end: number;
  /** Heights of the space standing in for the rows before `start` and after `end`. */
  before: number;
  after: number;
  /** Give as the scroll box's `ref`. */
  setBox: (box: HTMLDivElement | null) => void;
  onScroll: () => void;
}

/**
 * Which of `count` fixed-height rows a scroll box should mount. The row height is measured once from the
 * first mounted row (`rowSelector` inside the box), the box height whenever it is resized. Where nothing
 * can be measured (no layout), every row is mounted.
 */
export function useRowWindow(count: number, rowSelector: string, offsetSelector?: string): RowWindow {
  const [box, setBox] = useState<HTMLDivElement | null>(null);
  const [metrics, setMetrics] = useState<Metrics | "none" | null>(null);
  const [first, setFirst] = useState(0);
  const long = count >= WINDOW_FROM_ROWS;

  useLayoutEffect(() => {
    if (!long || box === null) return;
    const measure = () => {
      const viewHeight = box.clientHeight;
      const row = box.querySelector<HTMLElement>(rowSelector);
      const rowHeight = row?.offsetHeight ?? 0;
      const offset = offsetSelector ? (box.querySelector<HTMLElement>(offsetSelector)?.offsetHeight ?? 0) : 0;
      setMetrics((m) => {
        const known = m !== null && m !== "none" ? m : null;
        // A box that is hidden for a while keeps what was measured while it showed.
        if (viewHeight <= 0 || (known === null && rowHeight <= 0)) return known ?? "none";
        if (known && known.viewHeight === viewHeight && known.offset === offset) return known;
        return { rowHeight: known ? known.rowHeight : rowHeight, offset, viewHeight };
      });
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    return () => observer.disconnect();
  }, [long, box, rowSelector, offsetSelector]);

  const onScroll = useCallback(() => {
    if (box === null || metrics === null || metrics === "none") return;
    const next = Math.max(0, Math.floor((box.scrollTop - metrics.offset) / metrics.rowHeight));
    const top = Math.min(next, Math.max(0, count - 1));
    setFirst(top - (top % ROW_STEP));
  }, [box, metrics, count]);

  if (!long || metrics === "none") return { start: 0, end: count, before: 0, after: 0, setBox, onScroll };
  if (metrics === null)
    return { start: 0, end: Math.min(count, FIRST_WINDOW), before: 0, after: 0, setBox, onScroll };
  const { rowHeight, viewHeight } = metrics;
  const top = Math.min(first, count);
  const start = Math.max(0, top - ROW_MARGIN);
  const end = Math.min(count, top + Math.ceil(viewHeight / rowHeight) + ROW_MARGIN);
  return { start, end, before: start * rowHeight, after: (count - end) * rowHeight, setBox, onScroll };
}
