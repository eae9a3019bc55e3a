import { describe, expect, it } from "vitest";
import { decodeText, detectDelimiter, fixHtmlNumbers, htmlTableText, splitDelimited } from "./text";

const utf8 = (s: string) => new TextEncoder().encode(s);
// 재고 in code page 949.
const EUC_KR_JAEGO = [0xc0, 0xe7, 0xb0, 0xed];

describe("decodeText", () => {
  it.each([
    ["UTF-8", utf8("재고,1"), "재고,1"],
    ["UTF-8 with one byte-order mark removed", utf8("\ufeff\ufeff재고"), "\ufeff재고"],
    ["code page 949", new Uint8Array([...EUC_KR_JAEGO, 0x2c, 0x31]), "재고,1"],
    ["UTF-16 LE with mark", new Uint8Array([0xff, 0xfe, 0xac, 0xc7, 0xe0, 0xac, 0x09, 0x00]), "재고\t"],
    ["UTF-16 BE with mark", new Uint8Array([0xfe, 0xff, 0xc7, 0xac, 0xac, 0xe0]), "재고"],
    ["empty", new Uint8Array(0), ""],
  ])("%s", (_name, bytes, expected) => {
    expect(decodeText(bytes)).toBe(expected);
  });
});

describe("htmlTableText", () => {
  const html = (s: string) => new Uint8Array([...new TextEncoder().encode(s)]);

  it("decodes an HTML table in code page 949 when the charset says so", () => {
    const head = new TextEncoder().encode(
      "  \r\n<HTML><meta content=\"text/html; charset = 'KS_C_5601-1987'\"><table><tr><td>",
    );
    const bytes = new Uint8Array([...head, ...EUC_KR_JAEGO]);
    expect(htmlTableText(bytes)).toContain("<td>재고");
  });

  it("falls back to UTF-8 or code page detection without a Korean charset", () => {
    expect(htmlTableText(html("<html><table><tr><td>재고"))).toBe("<html><table><tr><td>재고");
    expect(htmlTableText(html("\ufeff<table><tr><td>재고"))).toBe("<table><tr><td>재고");
  });

  it.each([
    ["no markup", "품명,Lot\n<table>"],
    ["no table", "<html><body>재고</body></html>"],
    ["a spreadsheet XML workbook", "<?xml?><Workbook><table>"],
    ["a spreadsheet web page", '<html><meta name=x progid="Excel.Sheet"><table>'],
  ])("gives null for %s", (_name, text) => {
    expect(htmlTableText(html(text))).toBeNull();
  });
});

describe("fixHtmlNumbers", () => {
  it.each([
    ['<td x:num="1234.5678">1,234.57</td>', '<td x:num="1234.5678">1234.5678</td>'],
    ["<TD class=x X:NUM='-3'>(3)</TD>", "<TD class=x X:NUM='-3'>-3</TD>"],
    ["<th x:num=12 align=right>\n 12.0\n</th>", "<th x:num=12 align=right>12</th>"],
    ['<td x:num = " 5 ">five</td>', '<td x:num = " 5 ">5</td>'],
    ["<td x:num>1,000</td>", "<td x:num>1,000</td>"],
    ['<td x:num="">1</td>', '<td x:num="">1</td>'],
    ['<td x:num="abc">1</td>', '<td x:num="abc">1</td>'],
    ['<td x:num="1e999">1</td>', '<td x:num="1e999">1</td>'],
    ["<td>1,234.57</td>", "<td>1,234.57</td>"],
    ["<td>x:num=5</td>", "<td>x:num=5</td>"],
    ['<p x:num="5">1</p>', '<p x:num="5">1</p>'],
    ['<td x:num="7"><font>7.0</font></TD >', '<td x:num="7">7</TD >'],
    ['<td x:num="1">1', '<td x:num="1">1'],
  ])("%j", (input, expected) => {
    expect(fixHtmlNumbers(input)).toBe(expected);
  });

  it("touches only the cell that carries the exact value", () => {
    const row = '<tr><td>원료</td><td x:num="0.125">0.13</td><td>3-4</td></tr>';
    expect(fixHtmlNumbers(row)).toBe('<tr><td>원료</td><td x:num="0.125">0.125</td><td>3-4</td></tr>');
  });
});

describe("detectDelimiter", () => {
  it.each([
    ["a\tb\tc\td\n1,2,3,4,5,6", ","],
    ["a\tb\tc\td\te\t\n1,2,3,4,5,6", "\t"],
    ["a;b;c;d\n1,2,3", ";"],
    ["a\nb", ","],
    [`${"x\n".repeat(10)}a\tb`, ","],
  ])("%j → %j", (text, expected) => {
    expect(detectDelimiter(text)).toBe(expected);
  });
});

describe("splitDelimited", () => {
  it("reads quoted fields with delimiters, line breaks and doubled quotes", () => {
    expect(splitDelimited('a,"x, ""y""\r\nz",b\r\nc,d', ",")).toEqual([
      ["a", 'x, "y"\r\nz', "b"],
      ["c", "d"],
    ]);
  });

  it("keeps blank lines as empty rows and drops trailing ones", () => {
    expect(splitDelimited("a,b\n,,\n \t\nc\r\rd\n\n\n", ",")).toEqual([["a", "b"], [], [], ["c"], [], ["d"]]);
  });

  it("treats a quote inside a field as an ordinary character and keeps blanks", () => {
    expect(splitDelimited(' a"b ;" c ";', ";")).toEqual([[' a"b ', " c ", ""]]);
  });

  it("reads an unterminated quote to the end", () => {
    expect(splitDelimited('a\t"b\tc', "\t")).toEqual([["a", "b\tc"]]);
  });

  it("gives no rows for empty text", () => {
    expect(splitDelimited("", ",")).toEqual([]);
  });
});
