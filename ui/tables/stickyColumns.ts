/**
 * Frozen columns of a wide table: the leading label columns stay at the left edge and a trailing run of
 * summary columns at the right edge while the columns between them scroll, as a spreadsheet freezes
 * panes. The column order, the copy and the export are untouched.
 */

export interface StickyPlacement {
  side: "left" | "right";
  /** CSS length from that edge of the scroll box. */
  offset: string;
  /** The innermost frozen column on its side, which draws the shadow over the scrolling columns. */
  edge: boolean;
}

export interface StickyLayout {
  /** One entry per column: where it is frozen, or null when it scrolls. */
  columns: (StickyPlacement | null)[];
  /** The selection box column in front of the others, frozen with the labels. */
  check: StickyPlacement | null;
}

function sum(lengths: readonly string[]): string {
  if (lengths.length === 0) return "0px";
  if (lengths.length === 1) return lengths[0];
  return `calc(${lengths.join(" + ")})`;
}

/**
 * Places `frozen` leading and `pinned` trailing columns given their CSS widths. When the frozen and
 * pinned runs would meet, nothing scrolls between them and nothing is frozen.
 */
export function stickyLayout(
  widths: readonly string[],
  frozen: number,
  pinned: number,
  checkWidth: string | null,
): StickyLayout {
  const count = widths.length;
  const left = Math.max(0, Math.min(frozen, count));
  const right = Math.max(0, Math.min(pinned, count - left));
  const columns: (StickyPlacement | null)[] = widths.map(() => null);
  if (left + right >= count) return { columns, check: null };

  const leading = checkWidth === null ? [] : [checkWidth];
  for (let i = 0; i < left; i++) {
    columns[i] = { side: "left", offset: sum([...leading, ...widths.slice(0, i)]), edge: i === left - 1 };
  }
  for (let i = count - right; i < count; i++) {
    columns[i] = { side: "right", offset: sum(widths.slice(i + 1)), edge: i === count - right };
  }
  const check: StickyPlacement | null =
    checkWidth === null ? null : { side: "left", offset: "0px", edge: left === 0 };
  return { columns, check };
}

/** How many columns from the left hold labels: the leading text columns. */
export function leadingTextColumns(columns: readonly { kind: string }[]): number {
  const first = columns.findIndex((c) => c.kind !== "text");
  return first === -1 ? 0 : first;
}

/** How many columns at the right satisfy `pinned`, counted from the last one inwards. */
export function trailingRun<T>(columns: readonly T[], pinned: (column: T) => boolean): number {
  let run = 0;
  while (run < columns.length && pinned(columns[columns.length - 1 - run])) run++;
  return run;
}
