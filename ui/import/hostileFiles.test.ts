import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { appendSheet, cellAddress, newWorkbook, sheetFromRows, writeXlsx } from "../spreadsheet";
import { MAX_COLUMNS, MAX_FILE_BYTES } from "./limits";
import { readStockFile } from "./read";
import { splitDelimited } from "./text";
import { repeatedDeflate, unzip, zip, type ZipPart } from "./testZip";

const SHEET = "xl/worksheets/sheet1.xml";

function smallWorkbook(): ZipPart[] {
  const book = newWorkbook();
  appendSheet(
    book,
    sheetFromRows([
      ["품명", "Lot", "창고", "수량"],
      ["PA6", "250101-1", "1창고", 5],
    ]),
    "재고",
  );
  return unzip(writeXlsx(book));
}

function withSheet(parts: ZipPart[], change: (xml: string) => Partial<ZipPart>): Uint8Array {
  return zip(
    parts.map((p) => (p.name === SHEET ? { ...p, ...change(new TextDecoder().decode(p.data)) } : p)),
  );
}

const text = (xml: string) => ({ data: new TextEncoder().encode(xml) });

function readFails(fileName: string, bytes: Uint8Array): string {
  try {
    readStockFile(fileName, bytes);
  } catch (e) {
    expect(e).toBeInstanceOf(Error);
    return (e as Error).message;
  }
  throw new Error("the file was read");
}

describe("hostile stock files", () => {
  it("builds the grid from the cells, not from a declared range of the whole sheet", () => {
    const bytes = withSheet(smallWorkbook(), (xml) =>
      text(xml.replace(/<dimension ref="[^"]*"\/>/, '<dimension ref="A1:XFD1048576"/>')),
    );
    expect(readStockFile("bomb.xlsx", bytes).grids["재고"]).toEqual([
      ["품명", "Lot", "창고", "수량"],
      ["PA6", "250101-1", "1창고", 5],
    ]);
  });

  it("refuses a sheet that unzips to gigabytes before unzipping it", () => {
    const megabyte = new Uint8Array(1024 * 1024).fill(0x20);
    const bytes = withSheet(smallWorkbook(), () => ({
      data: new Uint8Array(0),
      deflated: repeatedDeflate(megabyte, 1536),
      declaredSize: 1536 * 1024 * 1024,
    }));
    expect(bytes.length).toBeLessThan(3 * 1024 * 1024);
    expect(readFails("bomb.xlsx", bytes)).toBe(
      "압축을 푼 크기가 너무 큰 항목이 있습니다: xl/worksheets/sheet1.xml (최대 256 MB)",
    );
  });

  it("refuses a sheet that inflates past the limit whatever size the archive declares", () => {
    const megabyte = new Uint8Array(1024 * 1024).fill(0x20);
    const bytes = withSheet(smallWorkbook(), () => ({
      data: new Uint8Array(0),
      deflated: repeatedDeflate(megabyte, 300),
      declaredSize: 1000,
    }));
    expect(readFails("liar.xlsx", bytes)).toBe(
      "압축을 푼 크기가 너무 큰 항목이 있습니다: xl/worksheets/sheet1.xml (최대 256 MB)",
    );
  }, 60_000);

  it("refuses a damaged compressed entry on which the library would never return", () => {
    // Found by fuzzing: one flipped byte of a local header moved the library into the middle of a stream.
    const bytes = new Uint8Array(readFileSync(new URL("./fixtures/stock.xlsx", import.meta.url)));
    bytes[914] ^= 168;
    expect(readFails("stock.xlsx", bytes)).toBe(
      "손상된 엑셀 파일입니다: xl/styles.xml 항목을 풀 수 없습니다.",
    );
  });

  it("reports a sheet the reader cannot parse instead of passing it off as empty", () => {
    const bytes = withSheet(smallWorkbook(), (xml) => text(xml.replace('t="str"', 't="s"')));
    expect(readFails("broken.xlsx", bytes)).not.toBe("");
  });

  it("refuses a workbook cut short before its directory, on which the library would never return", () => {
    const whole = zip(smallWorkbook());
    expect(readFails("cut.xlsx", whole.slice(0, 29))).toBe(
      "손상된 엑셀 파일입니다: 파일의 끝부분이 없습니다.",
    );
    // Found by fuzzing: the library takes "PK\x04\x04" for an archive as well.
    const odd = whole.slice(0, 11);
    odd[2] = 0x04;
    expect(readFails("cut.xlsx", odd)).toBe("손상된 엑셀 파일입니다: 파일의 끝부분이 없습니다.");
  });

  it("reads an old binary workbook whose document properties claim a billion entries", () => {
    // Found by fuzzing: one byte of the summary-information stream made the library loop until memory ran out.
    const bytes = new Uint8Array(readFileSync(new URL("./fixtures/stock.xls", import.meta.url)));
    bytes[6903] = 104;
    const read = readStockFile("stock.xls", bytes);
    expect(read.sheetNames.length).toBeGreaterThan(0);
  });

  it("refuses a grid that one far-out cell would blow up to billions of cells", () => {
    const far = cellAddress(2999, 9999);
    const bytes = withSheet(smallWorkbook(), (xml) =>
      text(
        xml
          .replace(/<dimension ref="[^"]*"\/>/, `<dimension ref="A1:${far}"/>`)
          .replace("</sheetData>", `<row r="3000"><c r="${far}"><v>1</v></c></row></sheetData>`),
      ),
    );
    expect(readFails("far.xlsx", bytes)).toBe(
      "시트가 너무 큽니다: 재고 (3,000행 × 10,000열, 최대 20,000,000칸)",
    );
  });

  it("refuses an old binary workbook whose damaged cell addresses pass the column limit", () => {
    // Found by fuzzing: a cut and bit-flipped copy of the fixture put 80 cells across 51,461 columns.
    const bytes = new Uint8Array(readFileSync(new URL("./fixtures/stock.xls", import.meta.url))).slice(
      0,
      8168,
    );
    const flips = [
      [4304, 201],
      [6337, 91],
      [4558, 163],
      [3266, 170],
      [1392, 98],
      [7697, 229],
      [7817, 125],
    ];
    for (const [at, mask] of flips) bytes[at] ^= mask;
    expect(readFails("stock.xls", bytes)).toBe("열이 너무 많습니다 (최대 16,384열)");
  });

  it("never expands entities declared in the markup", () => {
    const bytes = withSheet(smallWorkbook(), (xml) =>
      text(
        '<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>' +
          xml.replace(/^<\?xml[^>]*\?>/, "").replace("<v>PA6</v>", "<v>&b;</v>"),
      ),
    );
    const grid = readStockFile("entities.xlsx", bytes).grids["재고"];
    expect(String(grid[1][0]).length).toBeLessThan(10);
  });

  it("refuses a file larger than any stock list before reading it", () => {
    expect(readFails("huge.csv", new Uint8Array(MAX_FILE_BYTES + 1))).toBe(
      "파일이 너무 큽니다: 101 MB (최대 100 MB)",
    );
  });

  it("stops a line of endless fields at the column limit", () => {
    const line = "a,".repeat(MAX_COLUMNS + 10);
    expect(() => splitDelimited(line, ",")).toThrow("열이 너무 많습니다 (최대 16,384열)");
    expect(splitDelimited("a,".repeat(MAX_COLUMNS - 2) + "a", ",")[0]).toHaveLength(MAX_COLUMNS - 1);
  });

  it("reads deeply nested markup in a table, and says at once when a page holds no table", () => {
    const nested = "<b>".repeat(100_000) + "x" + "</b>".repeat(100_000);
    const page = (body: string) => new TextEncoder().encode(`<html><body>${body}</body></html>`);
    const read = readStockFile("nested.xls", page(`<table><tr><td>품명</td><td>${nested}</td></tr></table>`));
    expect(read.grids[read.sheetNames[0]]).toEqual([["품명", "x"]]);
    expect(readFails("nested.xls", page(nested))).toBe("표가 없는 HTML 문서입니다.");
  }, 60_000);
});
