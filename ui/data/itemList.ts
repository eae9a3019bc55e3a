import { compareKo, monthLabel, type StockRow } from "../core";
import { normalizeItemName, setItemGroup, type ItemGroupStore } from "../import";
import type { ExportTable } from "../tables";

/** Where an item key occurs in the stored months: the name of its latest row and its first and last month. */
export interface ItemOccurrence {
  name: string;
  first: string;
  last: string;
}

/** The month part of the item list: built once per change of the stored months, joined to groups later. */
export interface ItemScan {
  items: Map<string, ItemOccurrence>;
  /** The earliest stored month, empty without any. */
  earliest: string;
}

export interface ItemLine {
  key: string;
  name: string;
  g1: string;
  g2: string;
  first: string;
  last: string;
  isNew: boolean;
  noData: boolean;
}

export type ItemFilter = "all" | "none" | "new" | "nodata";

export type GroupField = "g1" | "g2";

/** Goes through the months in ascending order; a later row of a key renames it and moves its last month. */
export function scanItemNames(months: readonly { month: string; rows: readonly StockRow[] }[]): ItemScan {
  const ordered = [...months].sort((a, b) => (a.month < b.month ? -1 : a.month > b.month ? 1 : 0));
  const items = new Map<string, ItemOccurrence>();
  // Months repeat the same few thousand names; normalising each distinct spelling once keeps the scan fast.
  const spelled = new Map<string, { key: string; trimmed: string }>();
  for (const { month, rows } of ordered) {
    for (const row of rows) {
      const raw = row.itemName;
      let known = spelled.get(raw);
      if (known === undefined) {
        known = { key: normalizeItemName(raw), trimmed: String(raw ?? "").trim() };
        spelled.set(raw, known);
      }
      if (known.key === "") continue;
      const seen = items.get(known.key);
      if (seen === undefined) items.set(known.key, { name: known.trimmed, first: month, last: month });
      else {
        seen.last = month;
        seen.name = known.trimmed;
      }
    }
  }
  return { items, earliest: ordered[0]?.month ?? "" };
}

function hasGroup(line: Pick<ItemLine, "g1" | "g2">): boolean {
  return line.g1 !== "" || line.g2 !== "";
}

/** Lines without any group first, then by name in Korean order. */
function byGroupThenName(a: ItemLine, b: ItemLine): number {
  const ga = hasGroup(a) ? 1 : 0;
  const gb = hasGroup(b) ? 1 : 0;
  return ga - gb || compareKo(a.name, b.name);
}

/** Every item key of the data and of the group store, in display order. */
export function itemLines(scan: ItemScan, groups: ItemGroupStore, curMonth: string | null): ItemLine[] {
  const lines: ItemLine[] = [];
  for (const [key, seen] of scan.items) {
    const entry = groups.items[key];
    lines.push({
      key,
      name: seen.name,
      g1: entry?.g1 ?? "",
      g2: entry?.g2 ?? "",
      first: seen.first,
      last: seen.last,
      isNew: curMonth !== null && seen.first === curMonth && scan.earliest < seen.first,
      noData: false,
    });
  }
  for (const key in groups.items) {
    if (scan.items.has(key)) continue;
    const entry = groups.items[key];
    lines.push({
      key,
      name: entry.name,
      g1: entry.g1,
      g2: entry.g2,
      first: "",
      last: "",
      isNew: false,
      noData: true,
    });
  }
  return lines.sort(byGroupThenName);
}

const FILTER_TEST: Readonly<Record<ItemFilter, (line: ItemLine) => boolean>> = {
  all: (l) => !l.noData,
  none: (l) => !l.noData && !hasGroup(l),
  new: (l) => l.isNew,
  nodata: (l) => l.noData,
};

export const FILTERS: readonly ItemFilter[] = ["all", "none", "new", "nodata"];

export function filterCounts(lines: readonly ItemLine[]): Record<ItemFilter, number> {
  const counts = { all: 0, none: 0, new: 0, nodata: 0 };
  for (const line of lines) for (const f of FILTERS) if (FILTER_TEST[f](line)) counts[f]++;
  return counts;
}

export function filterLabel(filter: ItemFilter, count: number): string {
  const label = { all: "전체", none: "품목군 미지정", new: "이번 달 새 품명", nodata: "데이터에 없는 품명" }[
    filter
  ];
  return `${label} ${count}`;
}

/** The lines of one filter whose name or groups contain the search text, case ignored; order kept. */
export function visibleLines(lines: readonly ItemLine[], filter: ItemFilter, search: string): ItemLine[] {
  const needle = search.trim().toLowerCase();
  const test = FILTER_TEST[filter];
  return lines.filter(
    (l) =>
      test(l) &&
      (needle === "" ||
        l.name.toLowerCase().includes(needle) ||
        l.g1.toLowerCase().includes(needle) ||
        l.g2.toLowerCase().includes(needle)),
  );
}

export function emptyListText(filter: ItemFilter): string {
  return filter === "none" ? "모든 품명에 품목군이 지정돼 있습니다." : "해당하는 품명이 없습니다.";
}

/** The distinct non-empty values of one group field over all entries, in Korean order. */
export function groupSuggestions(groups: ItemGroupStore, field: GroupField): string[] {
  const values = new Set<string>();
  for (const key in groups.items) {
    const value = groups.items[key][field];
    if (value !== "") values.add(value);
  }
  return [...values].sort(compareKo);
}

/** 2025-03 as 25.03. */
export function yearMonthShort(month: string): string {
  return `${month.slice(2, 4)}.${month.slice(5, 7)}`;
}

/**
 * One field of an item's groups typed in the list: the field gets its new value, an empty one included, and
 * only the other field keeps what the store holds, so emptying the last group removes the entry.
 */
export function setGroupField(
  groups: ItemGroupStore,
  name: string,
  field: GroupField,
  value: string,
): ItemGroupStore {
  const entry = groups.items[normalizeItemName(name)];
  const g1 = field === "g1" ? value : (entry?.g1 ?? "");
  const g2 = field === "g2" ? value : (entry?.g2 ?? "");
  return setItemGroup(groups, name, g1, g2);
}

/** The whole list as the reference workbook: filters ignored, names without data included, by name. */
export function groupExportTable(lines: readonly ItemLine[]): ExportTable {
  const ordered = [...lines].sort((a, b) => compareKo(a.name, b.name));
  return {
    title: "품목군",
    columns: [
      { key: "name", label: "품명", kind: "text", width: 28 },
      { key: "g1", label: "품목군1", kind: "text", width: 16 },
      { key: "g2", label: "품목군2", kind: "text", width: 16 },
      { key: "first", label: "처음 등장", kind: "text", width: 11 },
      { key: "last", label: "최근 재고월", kind: "text", width: 11 },
    ],
    rows: ordered.map((l) => ({
      id: l.key,
      cells: {
        name: l.name,
        g1: l.g1,
        g2: l.g2,
        first: l.first === "" ? "데이터 없음" : monthLabel(l.first),
        last: l.last === "" ? "" : monthLabel(l.last),
      },
    })),
  };
}
