import type { ExportColumn } from "../tables";

/** The item name and the Lot say which line a row is; without them a row cannot be told apart. */
const ALWAYS_SHOWN = new Set(["itemName", "lot"]);

export function canHideColumn(key: string): boolean {
  return !ALWAYS_SHOWN.has(key);
}

/** The columns the user has not hidden, in their order. */
export function shownColumns(columns: readonly ExportColumn[], hidden: readonly string[]): ExportColumn[] {
  if (hidden.length === 0) return [...columns];
  const out = new Set(hidden);
  return columns.filter((c) => !canHideColumn(c.key) || !out.has(c.key));
}

/** The hidden keys after the user shows or hides `key`. */
export function withColumnShown(hidden: readonly string[], key: string, shown: boolean): string[] {
  const rest = hidden.filter((k) => k !== key);
  return shown || !canHideColumn(key) ? rest : [...rest, key];
}
