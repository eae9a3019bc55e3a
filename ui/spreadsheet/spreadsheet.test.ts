import * as XLSX from "@e965/xlsx";
import { describe, expect, it } from "vitest";
import {
  appendSheet,
  cellAddress,
  isNumericCell,
  newWorkbook,
  readWorkbookBytes,
  readWorkbookHtml,
  setColumnWidths,
  setMerges,
  setNumberFormat,
  sheetFromRows,
  sheetToGrid,
  writeXlsx,
} from "./spreadsheet";

describe("sheetToGrid", () => {
  it("aligns grid rows with spreadsheet rows and columns with the used range", () => {
    const sheet: XLSX.WorkSheet = { "!ref": "B3:D5" };
    sheet.B3 = { t: "s", v: "품명" };
    sheet.D3 = { t: "n", v: 5 };
    sheet.C5 = { t: "b", v: true };
    sheet.B4 = { t: "e", v: 0x07 };
    expect(sheetToGrid(sheet)).toEqual([[], [], ["품명", "", 5], ["#DIV/0!", "", ""], ["", true, ""]]);
  });

  it("gives an empty grid for a sheet without a used range", () => {
    expect(sheetToGrid({})).toEqual([]);
    expect(sheetToGrid(undefined)).toEqual([]);
  });
});

describe("readWorkbookHtml", () => {
  it("reads every complete table as a sheet and keeps cell texts as they are", () => {
    const book = readWorkbookHtml(
      "<table><tr><td>Lot</td><td>000123</td><td>1-2</td><td>TRUE</td></tr></table>" +
        "<p>x</p><table><tr></tr><tr><td>&amp;</td><td>2</td></tr></table>",
    );
    expect(book.SheetNames).toHaveLength(2);
    expect(sheetToGrid(book.Sheets[book.SheetNames[0]])).toEqual([["Lot", "000123", "1-2", "TRUE"]]);
    expect(sheetToGrid(book.Sheets[book.SheetNames[1]])).toEqual([[], ["&", "2"]]);
  });

  it("fails on a text without a complete table", () => {
    expect(() => readWorkbookHtml("<html><table><tr><td>1")).toThrow(Error);
  });
});

describe("writing", () => {
  it("writes values, number formats, merges and widths that read back", () => {
    const sheet = sheetFromRows([
      ["구분", null, "합계"],
      ["원료A", 1234.5, null],
      [null, -3, "텍스트"],
    ]);
    expect(cellAddress(1, 1)).toBe("B2");
    expect(isNumericCell(sheet, 1, 1)).toBe(true);
    expect(isNumericCell(sheet, 1, 0)).toBe(false);
    expect(isNumericCell(sheet, 0, 1)).toBe(false);
    setNumberFormat(sheet, 1, 1, "#,##0.##");
    setNumberFormat(sheet, 2, 1, "#,##0;-#,##0;0");
    setNumberFormat(sheet, 1, 2, "0.0%");
    setMerges(sheet, [{ s: { r: 0, c: 0 }, e: { r: 0, c: 1 } }]);
    setColumnWidths(sheet, [20, 12]);
    const book = newWorkbook();
    appendSheet(book, sheet, "수량대사");
    const bytes = writeXlsx(book);

    const back = XLSX.read(bytes, { type: "array", cellNF: true, cellStyles: true });
    const ws = back.Sheets["수량대사"];
    expect(back.SheetNames).toEqual(["수량대사"]);
    expect(ws.B2).toMatchObject({ t: "n", v: 1234.5, z: "#,##0.##" });
    expect(ws.B3).toMatchObject({ t: "n", v: -3, z: "#,##0;-#,##0;0" });
    expect(ws.C2).toBeUndefined();
    expect(ws["!merges"]).toEqual([{ s: { r: 0, c: 0 }, e: { r: 0, c: 1 } }]);
    expect(ws["!cols"]?.map((c) => Math.round(c.wch ?? 0))).toEqual([20, 12]);
    expect(sheetToGrid(readWorkbookBytes(bytes).Sheets["수량대사"])).toEqual([
      ["구분", "", "합계"],
      ["원료A", 1234.5, ""],
      ["", -3, "텍스트"],
    ]);
  });
});
