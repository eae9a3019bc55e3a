import type { KindItem, KindLot, SheetKind } from "./changeAnalysis";

/** Which item rows of one kind sheet are open: a default for the sheet and per-item overrides. */
export interface SheetExpansion {
  /** Unset means expanded. */
  all?: boolean;
  items: Readonly<Record<string, boolean>>;
}

export type Expansion = Readonly<Record<SheetKind, SheetExpansion>>;

export const INITIAL_EXPANSION: Expansion = {
  newIn: { items: {} },
  increase: { items: {} },
  decrease: { items: {} },
  gone: { items: {} },
};

export function isExpanded(e: SheetExpansion, itemKey: string): boolean {
  return e.items[itemKey] ?? e.all ?? true;
}

/** "모두 펼치기" / "모두 접기", and what a go-to request from another page does. */
export function setAll(exp: Expansion, kind: SheetKind, open: boolean): Expansion {
  return { ...exp, [kind]: { all: open, items: {} } };
}

export function toggleItem(exp: Expansion, kind: SheetKind, itemKey: string): Expansion {
  const e = exp[kind];
  return { ...exp, [kind]: { ...e, items: { ...e.items, [itemKey]: !isExpanded(e, itemKey) } } };
}

/** A summary figure opens its sheet with only that item expanded. */
export function expandOnly(exp: Expansion, kind: SheetKind, itemKey: string): Expansion {
  return { ...exp, [kind]: { all: false, items: { [itemKey]: true } } };
}

export type SheetLine = { item: KindItem; lot?: undefined } | { item: KindItem; lot: KindLot };

/** The lines a sheet shows: each item, and under an open item its Lots. */
export function sheetLines(items: readonly KindItem[], e: SheetExpansion): SheetLine[] {
  const out: SheetLine[] = [];
  for (const item of items) {
    out.push({ item });
    if (isExpanded(e, item.key)) for (const lot of item.lots) out.push({ item, lot });
  }
  return out;
}

/** The slice of lines inside the scrolled window, with a margin so fast scrolling shows no gap. */
export function visibleRange(
  lineCount: number,
  lineHeight: number,
  scrollTop: number,
  viewHeight: number,
  margin = 10,
): { start: number; end: number } {
  const start = Math.max(0, Math.floor(scrollTop / lineHeight) - margin);
  const end = Math.min(lineCount, Math.ceil((scrollTop + viewHeight) / lineHeight) + margin);
  return { start, end: Math.max(start, end) };
}
