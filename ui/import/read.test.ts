import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { detectHeader } from "./columns";
import { extractRows, otherSheetNotices } from "./extract";
import { readPastedHtml, readStockFile } from "./read";

function fixture(name: string) {
  return readStockFile(name, new Uint8Array(readFileSync(new URL(`./fixtures/${name}`, import.meta.url))));
}

function importSheet(name: string) {
  const file = fixture(name);
  const sheet = file.sheetNames[0];
  const grid = file.grids[sheet];
  const { headerRow, mapping } = detectHeader(grid);
  const result = extractRows(grid, headerRow, mapping, { fileName: name, sheet, source: file.source });
  result.report.issues.push(...otherSheetNotices(file.sheetNames, file.grids, sheet));
  return { file, headerRow, mapping, ...result };
}

describe.each(["stock.xlsx", "stock.xls"])("workbook %s written by a spreadsheet program", (name) => {
  it("reads both sheets with rows aligned to the spreadsheet", () => {
    const { sheetNames, grids, source } = fixture(name);
    expect(source).toBe("file");
    expect(sheetNames).toEqual(["재고", "전월"]);
    expect(grids["재고"][3]).toEqual([
      "품번",
      "품명",
      "Lot No.",
      "창고",
      "재고 수량(KG)",
      "단위",
      "재고금액",
      "입고일",
    ]);
    // Dates stay serial numbers; Lot numbers typed as text stay text.
    expect(grids["재고"][4]).toEqual(["RM001", "설탕", "250105001", "1창고", 1200, "kg", 3600000, 45662]);
    expect(grids["재고"][10]).toEqual(["", "", "", "", "", "", "", ""]);
    // The second sheet's used range starts at B3.
    expect(grids["전월"]).toEqual([
      [],
      [],
      ["품명", "Lot", "수량"],
      ["설탕", "241201001", 900],
      ["전분", "240612002", 400],
    ]);
  });

  it("imports the stock rows with an honest report", () => {
    const { rows, report, headerRow, hasAmount, hasItemCode, hasUnit } = importSheet(name);
    expect(headerRow).toBe(3);
    expect([hasAmount, hasItemCode, hasUnit]).toEqual([true, true, true]);
    expect(rows.map((r) => [r.itemName, r.lot, r.warehouse, r.qty, r.amount, r.src])).toEqual([
      ["설탕", "250105001", "1창고", 1500, 4500000, 5],
      ["전분", "240612002", "1창고", 350.5, 980000, 6],
      ["포도당", "230901003", "2창고", 1500, 2250000, 7],
      ["소금", "250220004", "2창고", 80, undefined, 8],
      ["정제수", "250301005", "3창고", 12.3456, undefined, 12],
      ["유화제", "LOT없음", "(창고 미지정)", 40, undefined, 15],
    ]);
    expect(report.issues.map((i) => [i.kind, i.excelRow, i.uid ?? null])).toEqual([
      ["qtyText", 8, "o3"],
      ["mergedDup", 9, "o0"],
      ["excludedTotal", 10, null],
      ["manyDecimals", 12, "o4"],
      ["excludedNonPositive", 13, null],
      ["excludedNoQty", 14, null],
      ["excludedNonPositive", 16, null],
      ["excludedTotal", 17, null],
      ["otherSheet", 0, null],
    ]);
    expect(report.issues[8].note).toBe(
      "'전월' 시트에도 재고 데이터로 보이는 2행이 있지만 읽지 않았습니다. (시트 선택 확인)",
    );
    expect(report).toMatchObject({
      fileName: name,
      source: "file",
      sheet: "재고",
      headerRow: 4,
      columns: {
        itemName: "품명",
        lot: "Lot No.",
        warehouse: "창고",
        qty: "재고 수량(KG)",
        itemCode: "품번",
        unit: "단위",
        amount: "재고금액",
      },
      importedRows: 6,
      sourceRows: 12,
      nonPositiveQty: -5,
      totalRowsQty: 3430.5 + 3482.8456,
    });
    expect(report.importedQty).toBeCloseTo(3482.8456, 9);
    expect(report.columnSum).toBeCloseTo(
      1200 + 350.5 + 1500 + 300 + 3430.5 + 12.3456 + 40 - 5 + 3482.8456,
      9,
    );
  });
});

describe.each(["stock-cp949.csv", "stock-bom.csv", "stock-tab.txt", "stock-utf16.txt"])(
  "text export %s",
  (name) => {
    it("reads Korean text intact, every cell as text", () => {
      const { sheetNames, grids, source } = fixture(name);
      expect(source).toBe("file");
      expect(sheetNames).toEqual(["Sheet1"]);
      expect(grids.Sheet1).toEqual([
        ["품번", "품명", "Lot No.", "창고", "재고수량", "단위"],
        ["RM001", "설탕", "250105001", "1창고", "1,200", "kg"],
        ["RM002", "전분", "240612002", "1창고", "350.5", "kg"],
        ["RM003", '포도당 "특", 정제', "230901003", "2창고", "1500", "kg"],
        [],
        ["RM004", "소금", "250220004", "2창고", "1,234.5-", "kg"],
        ["", "합계", "", "", "3,050.5", ""],
      ]);
    });

    it("imports the rows and keeps the ERP negative negative", () => {
      const { rows, report } = importSheet(name);
      expect(rows.map((r) => [r.itemName, r.qty, r.src])).toEqual([
        ["설탕", 1200, 2],
        ["전분", 350.5, 3],
        ['포도당 "특", 정제', 1500, 4],
      ]);
      expect(report.issues.map((i) => [i.kind, i.excelRow])).toEqual([
        ["excludedNonPositive", 6],
        ["excludedTotal", 7],
      ]);
      expect(report).toMatchObject({
        columnSum: 1200 + 350.5 + 1500 - 1234.5 + 3050.5,
        nonPositiveQty: -1234.5,
      });
    });
  },
);

describe("HTML table saved as .xls", () => {
  it("reads the code page 949 table with the exact hidden values", () => {
    const { sheetNames, grids, source } = fixture("erp-html.xls");
    expect(source).toBe("html");
    expect(grids[sheetNames[0]]).toEqual([
      ["원료 재고 (ERP)", "", "", "", ""],
      ["품명", "LOT번호", "보관창고", "현재고", "비고"],
      ["설탕", "000123", "1창고", "1234.5678", "3-4"],
      ["전분", "240612002", "1창고", "2000", ""],
      ["포도당", "230901003", "2창고", "0.3333333333", ""],
      ["소계", "", "", "3234.9011333333", ""],
    ]);
  });

  it("imports it with totals that match the spreadsheet's sum", () => {
    const { rows, report } = importSheet("erp-html.xls");
    expect(rows.map((r) => [r.itemName, r.lot, r.warehouse, r.qty])).toEqual([
      ["설탕", "000123", "1창고", 1234.5678],
      ["전분", "240612002", "1창고", 2000],
      ["포도당", "230901003", "2창고", 0.3333333333],
    ]);
    expect(report.source).toBe("html");
    expect(report.importedQty).toBeCloseTo(3234.9011333333, 9);
    expect(report.issues.map((i) => i.kind)).toEqual(["manyDecimals", "manyDecimals", "excludedTotal"]);
  });
});

describe("readStockFile failures", () => {
  const bytes = (s: string) => new TextEncoder().encode(s);

  it.each([
    ["an empty file", "재고.xlsx", new Uint8Array(0), "빈 파일입니다."],
    [
      "a picture",
      "재고.xlsx",
      new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0]),
      /PNG/,
    ],
    ["a broken zip", "재고.xlsx", new Uint8Array([0x50, 0x4b, 0x03, 0x04, 1, 2, 3, 4, 5, 6, 7, 8]), /.+/],
    ["an HTML table that never closes", "재고.xls", bytes("<html><table><tr><td>품명"), /table/],
  ])("%s fails with an Error that carries a message", (_name, fileName, data, message) => {
    let error: unknown;
    try {
      readStockFile(fileName, data);
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toMatch(message);
  });
});

describe("readPastedHtml", () => {
  it("reads the first table with exact values and drops trailing blank rows", () => {
    const html =
      "<html><body><!--StartFragment--><table><tr><td>품명</td><td>수량</td></tr>" +
      '<tr><td>설탕</td><td x:num="1234.5678">1,234.57</td></tr><tr><td> </td><td></td></tr></table>' +
      "<table><tr><td>둘째</td></tr></table></body></html>";
    expect(readPastedHtml(html)).toEqual([
      ["품명", "수량"],
      ["설탕", "1234.5678"],
    ]);
  });

  it("gives null without a table or without content", () => {
    expect(readPastedHtml("<p>재고</p>")).toBeNull();
    expect(readPastedHtml("<TABLE><tr><td> </td></tr></TABLE>")).toBeNull();
  });

  it("fails with a message on an incomplete table", () => {
    expect(() => readPastedHtml("<table><tr><td>1")).toThrow(/table/);
  });
});
