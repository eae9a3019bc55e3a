import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setClock } from "../core";
import {
  applyGroupTable,
  emptyItemGroups,
  groupOf,
  hasItemGroups,
  normalizeItemGroups,
  normalizeItemName,
  parseGroupTable,
  setItemGroup,
  type ItemGroupStore,
} from "./groups";

const NOW = "2025-03-20T01:02:03.004Z";
beforeEach(() => setClock(new Date(NOW)));
afterEach(() => setClock(null));

function storeWith(...entries: [string, string, string][]): ItemGroupStore {
  return entries.reduce((s, [name, g1, g2]) => setItemGroup(s, name, g1, g2), emptyItemGroups());
}

describe("item group store", () => {
  it("matches names loosely", () => {
    expect(normalizeItemName("  Sugar \t  Powder ")).toBe("sugar powder");
    const store = storeWith(["sugar powder", "당류", "분말"]);
    expect(groupOf(store, "  Sugar   Powder ")).toEqual({ g1: "당류", g2: "분말" });
    expect(groupOf(store, "Salt")).toEqual({ g1: "", g2: "" });
  });

  it("keeps the first-written name and stamps the change", () => {
    const store = setItemGroup(
      storeWith(["Sugar  Powder", "당류", ""]),
      " SUGAR POWDER ",
      " 원료 ",
      " 분말 ",
    );
    expect(store.items["sugar powder"]).toEqual({
      name: "Sugar  Powder",
      g1: "원료",
      g2: "분말",
      updatedAt: NOW,
    });
  });

  it("removes an entry whose groups are both cleared, and changes nothing without one", () => {
    const one = storeWith(["설탕", "당류", ""]);
    const cleared = setItemGroup(one, "설탕", " ", "");
    expect(cleared.items).toEqual({});
    expect(hasItemGroups(one)).toBe(true);
    expect(hasItemGroups(cleared)).toBe(false);
    expect(setItemGroup(cleared, "소금", "", "")).toBe(cleared);
    expect(setItemGroup(one, "  ", "a", "b")).toBe(one);
    expect(one.items["설탕"]).toBeDefined();
  });

  it("keeps names such as __proto__ and constructor as plain data", () => {
    const store = storeWith(["__proto__", "a", ""], ["constructor", "b", ""]);
    expect(groupOf(store, "__proto__")).toEqual({ g1: "a", g2: "" });
    expect(groupOf(store, "constructor")).toEqual({ g1: "b", g2: "" });
    expect(groupOf(emptyItemGroups(), "toString")).toEqual({ g1: "", g2: "" });
    expect(JSON.parse(JSON.stringify(store)).items.__proto__.g1).toBe("a");
  });

  it("normalises a stored file", () => {
    const stored = JSON.parse(
      JSON.stringify({
        v: 7,
        items: {
          wrong: { name: " Sugar ", g1: " 당류 ", g2: 3 },
          x: { g1: "no name" },
          y: { name: "  ", g1: "blank" },
          z: null,
          sugar2: { name: "sugar", g1: "later", g2: "", updatedAt: NOW },
        },
      }).replace('"x"', '"__proto__"'),
    );
    expect(normalizeItemGroups(stored)).toEqual({
      v: 1,
      items: { sugar: { name: "sugar", g1: "later", g2: "", updatedAt: NOW } },
    });
    expect(normalizeItemGroups(undefined)).toEqual({ v: 1, items: {} });
    expect(normalizeItemGroups("garbage")).toEqual({ v: 1, items: {} });
  });
});

describe("parseGroupTable", () => {
  const store = storeWith(["설탕", "당류", "정제"], ["소금", "무기", ""]);
  const known = new Set(["전분", "설탕", "소금"]);

  it("reads a table without header as name, g1, g2", () => {
    expect(parseGroupTable("전분\t곡류\t분말\n새원료\t기타\t\n\n설탕\t당류\t정제\n", store, known)).toEqual([
      { line: 1, name: "전분", g1: "곡류", g2: "분말", result: "new", before: null },
      {
        line: 2,
        name: "새원료",
        g1: "기타",
        g2: "",
        result: "unknown",
        before: null,
        note: "아직 재고 데이터에 없는 품명 (저장해 두면 나중에 자동 연결)",
      },
      { line: 4, name: "설탕", g1: "당류", g2: "정제", result: "same", before: { g1: "당류", g2: "정제" } },
    ]);
  });

  it.each([
    ["품명\t대분류\t중분류", "전분\t곡류\t분말"],
    ["비고\t품목군\t품명\t품목군2", "x\t곡류\t전분\t분말"],
  ])("maps header columns %j", (header, line) => {
    const [only] = parseGroupTable(`${header}\n${line}`, store, known);
    expect(only).toMatchObject({ line: 2, name: "전분", g1: "곡류", g2: "분말", result: "new" });
  });

  it("puts g2 after g1 when only the name and g1 headers are given", () => {
    const [only] = parseGroupTable("구분,품 명,품목군,기타\n가,전분,곡류,분말", store, known);
    expect(only).toMatchObject({ name: "전분", g1: "곡류", g2: "분말" });
  });

  it("keeps existing groups for empty cells unless told otherwise", () => {
    expect(parseGroupTable("설탕\t\t\n소금\t\t염", store, known)).toMatchObject([
      { name: "설탕", g1: "당류", g2: "정제", result: "same" },
      { name: "소금", g1: "무기", g2: "염", result: "change", before: { g1: "무기", g2: "" } },
    ]);
    expect(parseGroupTable("설탕\t\t\n새원료\t\t", store, known, false)).toMatchObject([
      { name: "설탕", g1: "", g2: "", result: "change", note: "품목군 지정 해제" },
      { name: "새원료", result: "error", note: "품목군1·2가 모두 비어 있음" },
    ]);
  });

  it("flags a line without name and lets the last line of an item win", () => {
    const lines = parseGroupTable("\t곡류\t\n전분\t곡류\t\n 전분 \t곡류\t분말", store, known);
    expect(lines).toMatchObject([
      { line: 1, name: "", result: "error", note: "품명이 비어 있음" },
      { line: 2, result: "same", note: "아래 3번째 줄이 적용됨 (같은 품명)" },
      { line: 3, name: "전분", result: "new" },
    ]);
    const { store: next, applied } = applyGroupTable(store, lines);
    expect(applied).toBe(1);
    expect(groupOf(next, "전분")).toEqual({ g1: "곡류", g2: "분말" });
  });

  it("applies new, changed and unknown lines and clears entries", () => {
    const lines = parseGroupTable("전분\t곡류\n설탕\t\t\n새원료\t기타\n소금\t무기", store, known, false);
    const { store: next, applied } = applyGroupTable(store, lines);
    expect(applied).toBe(3);
    expect(Object.keys(next.items).sort()).toEqual(["소금", "새원료", "전분"].sort());
    expect(next.items["소금"]).toBe(store.items["소금"]);
  });

  it("gives no lines for empty text", () => {
    expect(parseGroupTable("", store, known)).toEqual([]);
  });
});
