import { describe, expect, it } from "vitest";
import { readWorkbookBytes, sheetToGrid } from "../spreadsheet";
import type { ExportTable } from "./exportTypes";
import { buildSheet, buildWorkbook } from "./workbook";

const table: ExportTable = {
  title: "창고 이동",
  columns: [
    { key: "wh", label: "창고", kind: "text", width: 20 },
    { key: "p", label: "전월", kind: "number", group: "합계" },
    { key: "c", label: "당월", kind: "number", group: "합계" },
    { key: "d", label: "증감", kind: "delta", group: "합계" },
  ],
  rows: [{ id: "a", cells: { wh: "1창고", p: 1234, c: 12.5, d: -1221.5 } }],
  total: { id: "__total__", className: "total", cells: { wh: "합계", p: 1234, c: null, d: 3 } },
};

describe("buildSheet", () => {
  it("writes grouped headers with merges, widths and number formats", () => {
    const sheet = buildSheet(table, 2);
    expect(sheet["!merges"]).toEqual([
      { s: { r: 0, c: 0 }, e: { r: 1, c: 0 } },
      { s: { r: 0, c: 1 }, e: { r: 0, c: 3 } },
    ]);
    expect(sheet["!cols"]?.map((c) => c.wch)).toEqual([20, 12, 12, 12]);
    expect(sheet["A1"]).toMatchObject({ v: "창고" });
    expect(sheet["A1"].z).toBeUndefined();
    expect(sheet["B3"]).toMatchObject({ t: "n", v: 1234, z: "#,##0" });
    expect(sheet["C3"]).toMatchObject({ t: "n", v: 12.5, z: "#,##0.##" });
    expect(sheet["D3"]).toMatchObject({ t: "n", z: "#,##0.##;-#,##0.##;0" });
    expect(sheet["A4"]).toMatchObject({ t: "s", v: "합계" });
    expect(sheet["A4"].z).toBeUndefined();
    expect(sheet["C4"]).toBeUndefined();
    expect(sheet["D4"]).toMatchObject({ v: 3, z: "#,##0;-#,##0;0" });
  });
});

describe("buildWorkbook", () => {
  it("writes one sheet per table, names unique and cleaned, values intact", () => {
    const book = readWorkbookBytes(buildWorkbook([table, table, { ...table, title: "a/b:c" }], 2));
    expect(book.SheetNames).toEqual(["창고 이동", "창고 이동 (2)", "a b c"]);
    expect(sheetToGrid(book.Sheets["창고 이동 (2)"])).toEqual([
      ["창고", "합계", "", ""],
      ["", "전월", "당월", "증감"],
      ["1창고", 1234, 12.5, -1221.5],
      ["합계", 1234, "", 3],
    ]);
  });
});
