import { describe, expect, it } from "vitest";
import type { ExportTable } from "./exportTypes";
import { excelNumberFormat, formatCell, formatNumber, readWorkbookBytes } from "../spreadsheet";
import { tableToHtml, tableToTsv } from "./clipboard";
import { sanitizeSheetName, sheetLayout } from "./layout";
import { compareCells, mergeColumnOrder, moveKeyBefore, sortRowsBy, sortRowsByColumns } from "./sort";
import { fileTimestamp } from "../storage";
import { buildWorkbook } from "./workbook";

describe("formatNumber", () => {
  it.each([
    [1234.5, 0, "1,235"],
    [-1234.5, 0, "-1,235"],
    [0.1 + 0.2, 2, "0.3"],
    [12, 2, "12"],
    [1.005, 2, "1.01"],
    [-2.5, 0, "-3"],
    [1234.5, 2, "1,234.5"],
    [-0.001, 2, "-0"],
    [1234567.891, 4, "1,234,567.891"],
    [Number.NaN, 2, "NaN"],
  ])("formatNumber(%s, %s) = %s", (value, decimals, expected) => {
    expect(formatNumber(value, decimals)).toBe(expected);
  });
});

describe("formatCell", () => {
  it.each([
    [0.1234, "percent", "12.3%"],
    [0.1234, "deltaPercent", "+12.3%"],
    [-0.05, "deltaPercent", "-5.0%"],
    [0, "deltaPercent", "0.0%"],
    [0, "delta", "-"],
    [0.0000000005, "delta", "-"],
    [1234.5, "delta", "▲1,234.5"],
    [-3, "delta", "▼3"],
    [1234.567, "number", "1,234.57"],
    ["확인필요", "number", "확인필요"],
    [null, "number", ""],
    [undefined, "text", ""],
    ["", "delta", ""],
    [7, "text", "7"],
  ] as const)("formatCell(%s, %s) = %s", (value, kind, expected) => {
    expect(formatCell(value, kind, 2)).toBe(expected);
  });
});

describe("excelNumberFormat", () => {
  it.each([
    ["number", 2, 1234.5, "#,##0.##"],
    ["number", 2, 1234, "#,##0"],
    ["number", 2, 1234.0000001, "#,##0"],
    ["number", 0, 1234.5, "#,##0"],
    ["number", 2, undefined, "#,##0"],
    ["number", 2, 1e-7, "#,##0"],
    ["number", 2, -4e-7, "#,##0"],
    ["number", 2, 2e-6, "#,##0.##"],
    ["number", 2, 1e15 + 2, "#,##0"],
    ["delta", 2, -4e-7, "#,##0;-#,##0;0"],
    ["delta", 2, 3, "#,##0;-#,##0;0"],
    ["delta", 3, -1.5, "#,##0.###;-#,##0.###;0"],
    ["percent", 2, 0.5, "0.0%"],
    ["deltaPercent", 0, 0.5, "0.0%"],
    ["text", 2, 1, "@"],
  ] as const)("%s with %s decimals and %s gives %s", (kind, decimals, value, expected) => {
    expect(excelNumberFormat(kind, decimals, value)).toBe(expected);
  });
});

const grouped: ExportTable = {
  title: "창고별 현황",
  columns: [
    { key: "dim:wh", label: "창고", kind: "text" },
    { key: "tot:p", label: "전월", kind: "number", group: "합계" },
    { key: "tot:c", label: "당월", kind: "number", group: "합계" },
    { key: "tot:d", label: "증감", kind: "delta", group: "합계" },
    { key: "ltr:c", label: "장기비율", kind: "percent" },
  ],
  rows: [
    {
      id: "a",
      cells: {
        "dim:wh": "1창고\r\n(본관)",
        "tot:p": 100,
        "tot:c": 1234.5,
        "tot:d": 1134.5,
        "ltr:c": 0.123456,
      },
    },
    { id: "b", cells: { "dim:wh": 'A&B <"C">', "tot:p": 0.1 + 0.2, "tot:c": null, "tot:d": -0.3 } },
  ],
  total: {
    id: "__total__",
    className: "total",
    cells: { "dim:wh": "합계", "tot:p": 100.3, "tot:c": 1234.5, "tot:d": 1134.2, "ltr:c": 0.1 },
  },
};

describe("tableToTsv", () => {
  it("writes one header line with group and label, values in plain decimals and no trailing break", () => {
    const tsv = tableToTsv(grouped);
    expect(tsv.split("\r\n")).toEqual([
      "창고\t합계 전월\t합계 당월\t합계 증감\t장기비율",
      "1창고 (본관)\t100\t1234.5\t1134.5\t0.1235",
      'A&B <"C">\t0.3\t\t-0.3\t',
      "합계\t100.3\t1234.5\t1134.2\t0.1",
    ]);
    expect(tsv.endsWith("\r\n")).toBe(false);
  });

  it("rounds halves towards positive infinity", () => {
    const table: ExportTable = {
      title: "t",
      columns: [{ key: "v", label: "v", kind: "number" }],
      rows: [0.0000005, -0.0000005, -0.0000015].map((v, i) => ({ id: String(i), cells: { v } })),
    };
    expect(tableToTsv(table).split("\r\n").slice(1)).toEqual(["0.000001", "0", "-0.000001"]);
  });
});

describe("tableToHtml", () => {
  const html = tableToHtml(grouped, 2);

  it("builds two header rows with spans for a grouped table", () => {
    expect(html.startsWith('<html><head><meta charset="utf-8"></head><body><table border="1"')).toBe(true);
    const th = (text: string, attrs = "") =>
      `<th${attrs} style="background:#e5e7eb;font-weight:bold;border:1px solid #9ca3af;text-align:center;">${text}</th>`;
    expect(html).toContain(
      "<tr>" +
        th("창고", ' colspan="1" rowspan="2"') +
        th("합계", ' colspan="3" rowspan="1"') +
        th("장기비율", ' colspan="1" rowspan="2"') +
        "</tr><tr>" +
        th("전월") +
        th("당월") +
        th("증감") +
        "</tr>",
    );
  });

  it("gives numbers their spreadsheet format, fractions unrounded, texts escaped", () => {
    expect(html).toContain(
      `<td style="border:1px solid #d1d5db;mso-number-format:'#,##0.##';text-align:right">1234.5</td>`,
    );
    expect(html).toContain(
      `<td style="border:1px solid #d1d5db;mso-number-format:'0.0%';text-align:right">0.123456</td>`,
    );
    expect(html).toContain(
      `<td style="border:1px solid #d1d5db;mso-number-format:'\\@'">A&amp;B &lt;&quot;C&quot;&gt;</td>`,
    );
    expect(html).toContain(`<td style="border:1px solid #d1d5db;mso-number-format:'\\@'"></td>`);
    expect(html).toContain(
      `<td style="border:1px solid #d1d5db;mso-number-format:'#,##0.##;-#,##0.##;0';text-align:right;font-weight:bold;background:#f3f4f6">1134.2</td>`,
    );
  });
});

describe("sheetLayout", () => {
  it("merges ungrouped headers vertically and group runs horizontally", () => {
    const layout = sheetLayout(grouped, 2);
    expect(layout.rows.slice(0, 2)).toEqual([
      ["창고", "합계", null, null, "장기비율"],
      [null, "전월", "당월", "증감", null],
    ]);
    expect(layout.merges).toEqual([
      { s: { r: 0, c: 0 }, e: { r: 1, c: 0 } },
      { s: { r: 0, c: 1 }, e: { r: 0, c: 3 } },
      { s: { r: 0, c: 4 }, e: { r: 1, c: 4 } },
    ]);
    expect(layout.rows[3]).toEqual(['A&B <"C">', 0.1 + 0.2, null, -0.3, null]);
    expect(layout.rows).toHaveLength(5);
    expect(layout.widths).toEqual([16, 12, 12, 12, 12]);
    expect(layout.formats).toContainEqual({ r: 2, c: 1, format: "#,##0" });
    expect(layout.formats).toContainEqual({ r: 2, c: 2, format: "#,##0.##" });
    expect(layout.formats).toContainEqual({ r: 2, c: 4, format: "0.0%" });
    expect(layout.formats.some((f) => f.r < 2 || f.c === 0)).toBe(false);
  });

  it("keeps a single header row without merges, and separate runs of one group apart", () => {
    const plain = sheetLayout(
      { ...grouped, columns: grouped.columns.map((c) => ({ ...c, group: undefined, width: 9 })) },
      2,
    );
    expect(plain.headerRows).toBe(1);
    expect(plain.merges).toEqual([]);
    expect(plain.widths).toEqual([9, 9, 9, 9, 9]);
    const split = sheetLayout(
      {
        title: "t",
        columns: [
          { key: "a", label: "A", kind: "number", group: "G" },
          { key: "b", label: "B", kind: "text" },
          { key: "c", label: "C", kind: "number", group: "G" },
        ],
        rows: [],
      },
      0,
    );
    expect(split.rows[0]).toEqual(["G", "B", "G"]);
    expect(split.merges).toEqual([{ s: { r: 0, c: 1 }, e: { r: 1, c: 1 } }]);
  });
});

describe("sanitizeSheetName", () => {
  it("replaces forbidden characters, numbers duplicates and falls back to Sheet", () => {
    const used = new Set<string>();
    expect(sanitizeSheetName("창고 이동", used)).toBe("창고 이동");
    expect(sanitizeSheetName("창고 이동", used)).toBe("창고 이동 (2)");
    expect(sanitizeSheetName("창고 이동", used)).toBe("창고 이동 (3)");
    expect(sanitizeSheetName("a/b:c", used)).toBe("a b c");
    expect(sanitizeSheetName("", used)).toBe("Sheet");
    expect(sanitizeSheetName(" [*?] ", used)).toBe("Sheet (2)");
    const long = "가".repeat(40);
    expect(sanitizeSheetName(long, used)).toBe("가".repeat(31));
    expect(sanitizeSheetName(long, used)).toBe("가".repeat(27) + " (2)");
  });
});

describe("sorting helpers", () => {
  it("orders Lot texts numerically with empty values last", () => {
    const values = ["Lot10", "", "Lot2", null];
    expect([...values].sort(compareCells)).toEqual(["Lot2", "Lot10", "", null]);
    expect(compareCells(null, "")).toBe(0);
    expect(compareCells(3, 10)).toBeLessThan(0);
  });

  it("puts empty cells first in descending order and keeps ties stable", () => {
    const rows = [
      { id: "a", cells: { v: 1, w: "x" } },
      { id: "b", cells: { v: null, w: "y" } },
      { id: "c", cells: { v: 2, w: "x" } },
      { id: "d", cells: { v: 1, w: "z" } },
    ];
    expect(sortRowsBy(rows, "v", -1).map((r) => r.id)).toEqual(["b", "c", "a", "d"]);
    expect(sortRowsBy(rows, "v", 1).map((r) => r.id)).toEqual(["a", "d", "c", "b"]);
    const byColumns = sortRowsByColumns(rows, [{ key: "w" }, { key: "v" }], new Set(["v"]));
    expect(byColumns.map((r) => r.id)).toEqual(["c", "a", "b", "d"]);
  });

  it("merges a saved column order: unknown keys ignored, new columns last", () => {
    const cols = ["a", "b", "c", "d"].map((key) => ({ key, label: key, kind: "text" as const }));
    expect(mergeColumnOrder(cols, ["c", "gone", "a"]).map((c) => c.key)).toEqual(["c", "a", "b", "d"]);
    expect(mergeColumnOrder(cols, []).map((c) => c.key)).toEqual(["a", "b", "c", "d"]);
  });

  it("moves a key before a target, or to the end when the target is missing", () => {
    expect(moveKeyBefore(["a", "b", "c", "d"], "d", "b")).toEqual(["a", "d", "b", "c"]);
    expect(moveKeyBefore(["a", "b", "c"], "a", "c")).toEqual(["b", "a", "c"]);
    expect(moveKeyBefore(["a", "b", "c"], "a", "x")).toEqual(["b", "c", "a"]);
  });
});

it("fileTimestamp pads every part of the local time", () => {
  expect(fileTimestamp(new Date(2025, 2, 4, 7, 5))).toBe("20250304_0705");
});

describe("texts that a spreadsheet would take for formulas", () => {
  const risky: ExportTable = {
    title: "t",
    columns: [
      { key: "name", label: "=품명", kind: "text" },
      { key: "qty", label: "수량", kind: "number" },
    ],
    rows: ['=HYPERLINK("http://x")', "+1", "-5", "@SUM(A1)", "\tA", "\rB", "a=b", "-", "정상"].map(
      (name, i) => ({ id: String(i), cells: { name, qty: -3 } }),
    ),
  };

  it("get a leading apostrophe in the plain text only; negative numbers stay numbers", () => {
    expect(tableToTsv(risky).split("\r\n")).toEqual([
      "'=품명\t수량",
      '\'=HYPERLINK("http://x")\t-3',
      "'+1\t-3",
      "'-5\t-3",
      "'@SUM(A1)\t-3",
      "' A\t-3",
      "' B\t-3",
      "a=b\t-3",
      "'-\t-3",
      "정상\t-3",
    ]);
  });

  it("stay text cells in the HTML flavour and in the workbook", () => {
    const html = tableToHtml(risky, 2);
    expect(html).toContain(
      `<td style="border:1px solid #d1d5db;mso-number-format:'\\@'">=HYPERLINK(&quot;http://x&quot;)</td>`,
    );
    expect(html).not.toContain("'=HYPERLINK");
    const cells = readWorkbookBytes(buildWorkbook([risky], 2)).Sheets["t"]["!data"] ?? [];
    expect(cells[1][0]).toMatchObject({ t: "s", v: '=HYPERLINK("http://x")' });
    expect(cells[1][0].f).toBeUndefined();
    expect(cells[3][0]).toMatchObject({ t: "s", v: "-5" });
    expect(cells[3][1]).toMatchObject({ t: "n", v: -3 });
  });
});
