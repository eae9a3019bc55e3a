import { nowIso, type ItemGroupPair } from "../core";
import { cellText } from "./extract";
import { detectDelimiter, splitDelimited } from "./text";

export interface ItemGroupEntry {
  /** The item name as first written, trimmed. */
  name: string;
  g1: string;
  g2: string;
  /** ISO-8601 UTC of the last change; empty for entries read without one. */
  updatedAt: string;
}

/** itemGroups.json: item key → entry. `items` has a null prototype, so any item name is plain data. */
export interface ItemGroupStore {
  v: 1;
  items: Record<string, ItemGroupEntry>;
}

export type GroupTableResult = "new" | "change" | "unknown" | "same" | "error";

export interface GroupTableLine {
  /** 1-based line of the pasted text, the header line counted. */
  line: number;
  name: string;
  g1: string;
  g2: string;
  result: GroupTableResult;
  before: ItemGroupPair | null;
  note?: string;
}

export const GROUP_RESULT_LABELS: Readonly<Record<GroupTableResult, string>> = {
  new: "연결",
  change: "변경",
  unknown: "데이터에 없는 품명",
  same: "변경 없음",
  error: "확인 필요",
};

function hasOwn(map: object, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(map, key);
}

function emptyItems(): Record<string, ItemGroupEntry> {
  return Object.create(null) as Record<string, ItemGroupEntry>;
}

export function emptyItemGroups(): ItemGroupStore {
  return { v: 1, items: emptyItems() };
}

/** Item key: trimmed, inner runs of white space as one blank, lower case. */
export function normalizeItemName(name: unknown): string {
  if (name === null || name === undefined) return "";
  return String(name).trim().replace(/\s+/g, " ").toLowerCase();
}

function entryOf(store: ItemGroupStore, key: string): ItemGroupEntry | undefined {
  return key !== "" && store.items && hasOwn(store.items, key) ? store.items[key] : undefined;
}

export function groupOf(store: ItemGroupStore, itemName: string): ItemGroupPair {
  const entry = entryOf(store, normalizeItemName(itemName));
  return entry ? { g1: entry.g1, g2: entry.g2 } : { g1: "", g2: "" };
}

export function hasItemGroups(store: ItemGroupStore): boolean {
  for (const key in store.items) if (hasOwn(store.items, key)) return true;
  return false;
}

function trimmedText(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

/** A stored itemGroups.json (or nothing) as a clean store; the stored keys are rebuilt from the names. */
export function normalizeItemGroups(value: unknown): ItemGroupStore {
  const items = emptyItems();
  const stored = value && typeof value === "object" ? (value as { items?: unknown }).items : undefined;
  if (stored && typeof stored === "object") {
    for (const raw of Object.values(stored as Record<string, unknown>)) {
      if (!raw || typeof raw !== "object") continue;
      const e = raw as Record<string, unknown>;
      if (typeof e.name !== "string" || e.name.trim() === "") continue;
      const name = e.name.trim();
      items[normalizeItemName(name)] = {
        name,
        g1: trimmedText(e.g1),
        g2: trimmedText(e.g2),
        updatedAt: typeof e.updatedAt === "string" ? e.updatedAt : "",
      };
    }
  }
  return { v: 1, items };
}

export function setItemGroup(store: ItemGroupStore, name: string, g1: string, g2: string): ItemGroupStore {
  const key = normalizeItemName(name);
  if (key === "") return store;
  const group1 = (g1 ?? "").trim();
  const group2 = (g2 ?? "").trim();
  const existing = entryOf(store, key);
  const items = emptyItems();
  for (const k in store.items) if (hasOwn(store.items, k) && k !== key) items[k] = store.items[k];
  if (group1 === "" && group2 === "") {
    if (!existing) return store;
  } else {
    items[key] = {
      name: existing ? existing.name : name.trim(),
      g1: group1,
      g2: group2,
      updatedAt: nowIso(),
    };
  }
  return { v: 1, items };
}

const NAME_HEADERS = new Set(["품명", "품목명", "자재명", "원료명", "itemname", "name"]);
const G1_HEADERS = new Set(["품목군1", "품목군", "대분류", "그룹1", "분류1", "group1"]);
const G2_HEADERS = new Set(["품목군2", "중분류", "그룹2", "분류2", "group2"]);

/** Reads a pasted item-group table and says what applying each line would do. */
export function parseGroupTable(
  text: string,
  store: ItemGroupStore,
  knownKeys: ReadonlySet<string>,
  keepExisting = true,
): GroupTableLine[] {
  const grid = splitDelimited(text, detectDelimiter(text)).map((row) => row.map(cellText));
  if (grid.length === 0) return [];

  let nameCol = 0;
  let g1Col = 1;
  let g2Col = 2;
  let first = 0;
  const head = grid[0].map((c) => c.replace(/\s/g, "").toLowerCase());
  const nameAt = head.findIndex((c) => NAME_HEADERS.has(c));
  if (nameAt >= 0) {
    first = 1;
    nameCol = nameAt;
    const g1At = head.findIndex((c) => G1_HEADERS.has(c));
    g1Col = g1At >= 0 ? g1At : nameCol + 1;
    const g2At = head.findIndex((c) => G2_HEADERS.has(c));
    g2Col = g2At >= 0 ? g2At : g1Col + 1;
  }

  const lines: GroupTableLine[] = [];
  const lastByKey = new Map<string, GroupTableLine>();
  for (let i = first; i < grid.length; i++) {
    const row = grid[i];
    const name = (row[nameCol] ?? "").trim();
    let g1 = (row[g1Col] ?? "").trim();
    let g2 = (row[g2Col] ?? "").trim();
    if (name === "" && g1 === "" && g2 === "") continue;
    const lineNo = i + 1;
    if (name === "") {
      lines.push({ line: lineNo, name, g1, g2, result: "error", before: null, note: "품명이 비어 있음" });
      continue;
    }
    const key = normalizeItemName(name);
    const entry = entryOf(store, key);
    const before = entry ? { g1: entry.g1, g2: entry.g2 } : null;
    if (keepExisting && entry) {
      if (g1 === "") g1 = entry.g1;
      if (g2 === "") g2 = entry.g2;
    }
    const line: GroupTableLine = { line: lineNo, name, g1, g2, result: "same", before };
    if (g1 === "" && g2 === "") {
      if (entry) {
        line.result = "change";
        line.note = "품목군 지정 해제";
      } else {
        line.result = "error";
        line.note = "품목군1·2가 모두 비어 있음";
      }
    } else if (entry) {
      line.result = g1 === entry.g1 && g2 === entry.g2 ? "same" : "change";
    } else if (knownKeys.has(key)) {
      line.result = "new";
    } else {
      line.result = "unknown";
      line.note = "아직 재고 데이터에 없는 품명 (저장해 두면 나중에 자동 연결)";
    }

    const earlier = lastByKey.get(key);
    if (earlier) {
      earlier.result = "same";
      earlier.note = `아래 ${lineNo}번째 줄이 적용됨 (같은 품명)`;
    }
    lastByKey.set(key, line);
    lines.push(line);
  }
  return lines;
}

export function applyGroupTable(
  store: ItemGroupStore,
  lines: readonly GroupTableLine[],
): { store: ItemGroupStore; applied: number } {
  let next = store;
  let applied = 0;
  for (const line of lines) {
    if (line.result !== "new" && line.result !== "change" && line.result !== "unknown") continue;
    next = setItemGroup(next, line.name, line.g1, line.g2);
    applied++;
  }
  return { store: next, applied };
}
