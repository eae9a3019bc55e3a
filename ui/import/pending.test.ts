import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setClock } from "../core";
import { dateFromFileName, defaultBaseDate, newPendingUpload } from "./pending";
import type { Grid } from "../spreadsheet";

describe("dateFromFileName", () => {
  it.each([
    ["재고_2025-03-15.xlsx", "2025-03-15"],
    ["재고20250315.xlsx", "2025-03-15"],
    ["재고2025년3월5일.xls", "2025-03-05"],
    ["재고_2025.3.7_최종.csv", "2025-03-07"],
    ["재고_250331.xlsx", "2025-03-31"],
    ["250331재고.xlsx", "2025-03-31"],
    ["재고_2025-03.xlsx", "2025-03-01"],
    ["재고_2025-3월.xlsx", "2025-03-01"],
    ["재고_2025-02-30.xlsx", "2025-02-01"],
    ["재고_1250331.xlsx", null],
    ["재고.xlsx", null],
  ])("%s → %s", (name, expected) => {
    expect(dateFromFileName(name)).toBe(expected);
  });
});

describe("defaultBaseDate", () => {
  beforeEach(() => setClock(new Date(2025, 2, 20, 9, 0)));
  afterEach(() => setClock(null));

  it.each([
    ["2025-03", "재고_2025-03-15.xlsx", "2025-03-15"],
    ["2025-03", "재고_2025-03-01.xlsx", "2025-03-20"],
    ["2025-03", "재고_2025-03.xlsx", "2025-03-20"],
    ["2025-03", "재고.xlsx", "2025-03-20"],
    ["2025-02", "재고_2025-03-15.xlsx", "2025-02-28"],
    ["2024-02", "재고_2024-02-01.xlsx", "2024-02-29"],
    ["2025-03", "재고_2025-04-10.xlsx", "2025-03-20"],
  ])("%s with %s → %s", (month, name, expected) => {
    expect(defaultBaseDate(month, name)).toBe(expected);
  });
});

describe("newPendingUpload", () => {
  afterEach(() => setClock(null));

  it("chooses the first of the longest sheets and detects its header", () => {
    setClock(new Date(2025, 5, 1));
    const rows = (n: number): Grid => Array.from({ length: n }, () => ["x"]);
    const long: Grid = [["제목"], ["품명", "Lot", "수량"], ...rows(118)];
    const grids: Record<string, Grid> = { 요약: rows(5), 재고: long, 복사: rows(120) };
    const pending = newPendingUpload(
      "재고_20250331.xlsx",
      ["요약", "재고", "복사"],
      grids,
      "2025-03",
      "file",
    );
    expect(pending).toEqual({
      fileName: "재고_20250331.xlsx",
      sheetNames: ["요약", "재고", "복사"],
      grids,
      sheet: "재고",
      headerRow: 1,
      mapping: { itemName: 0, lot: 1, qty: 2, warehouse: -1, itemCode: -1, unit: -1, amount: -1 },
      month: "2025-03",
      baseDate: "2025-03-31",
      skipNonPositive: true,
      forceInclude: [],
      source: "file",
    });
  });
});
