import { describe, expect, it } from "vitest";
import type { ImportIssue } from "../core";
import { emptyMapping, type ColumnMapping } from "./columns";
import {
  cellText,
  extractNumber,
  extractRows,
  isTotalRow,
  otherSheetNotices,
  parseQuantity,
} from "./extract";
import type { Grid } from "../spreadsheet";

const HEADER = ["품명", "Lot", "창고", "수량"];
const MAPPING: ColumnMapping = { ...emptyMapping(), itemName: 0, lot: 1, warehouse: 2, qty: 3 };

function extract(lines: Grid, options: Parameters<typeof extractRows>[3] = {}) {
  return extractRows([HEADER, ...lines], 0, MAPPING, options);
}

function kinds(issues: ImportIssue[]) {
  return issues.map((i) => [i.kind, i.excelRow]);
}

describe("cellText", () => {
  it.each([
    [undefined, ""],
    [null, ""],
    [1234.5, "1234.5"],
    [1e-7, "0.0000001"],
    [1e21, "1000000000000000000000"],
    ["  원료 A  ", "원료 A"],
    [true, "true"],
  ])("%j → %j", (value, expected) => expect(cellText(value)).toBe(expected));
});

describe("parseQuantity", () => {
  it.each([
    [1200, 1200],
    [Number.NaN, null],
    [Infinity, null],
    [true, null],
    [null, null],
    ["", null],
    ["  ", null],
    ["-", null],
    ["1,234.5", 1234.5],
    [" 1 234 ", 1234],
    ["(120)", -120],
    ["(1,234.5)", -1234.5],
    ["-7", -7],
    ["+7", 7],
    ["1.5e3", 1500],
    ["5.000-", -5],
    ["1,234.5-", -1234.5],
    [".5-", -0.5],
    ["--5", null],
    ["5--", null],
    ["-5-", null],
    ["0x10", null],
    ["Infinity", null],
    ["약 1,200kg", null],
  ])("%j → %j", (value, expected) => expect(parseQuantity(value)).toBe(expected));
});

describe("extractNumber", () => {
  it.each([
    ["약 1,200kg", 1200],
    ["1,234,567.89 kg", 1234567.89],
    ["재고 -12.5", -12.5],
    ["1234,56", 1234],
    ["3 000", 3000],
    ["없음", null],
  ])("%j → %j", (text, expected) => expect(extractNumber(text)).toBe(expected));
});

describe("isTotalRow", () => {
  it.each([
    [["소계", "", 10], true],
    [["", "합계창고", 10], true],
    [["", "총 합 계", 10], true],
    [["Grand Total"], true],
    [["sub-total"], true],
    [["계"], true],
    [["원료계"], false],
    [["설계용 원료"], false],
    [["합계가 아닌 아주 긴 품명입니다 정말로 이십자가 넘어요"], false],
    [[12, "원료A"], false],
    [["원료계획"], false],
    [["T o t a l"], true],
  ])("%j → %j", (cells, expected) => expect(isTotalRow(cells)).toBe(expected));
});

describe("extractRows", () => {
  it("reads numbers as typed, repairs text quantities and leaves them out of the column sum", () => {
    const { rows, report } = extract([
      ["원료A", "L1", "1창고", "1,234.5"],
      ["원료B", "L2", "1창고", "(120)"],
      ["원료C", "L3", "1창고", "약 1,200kg"],
    ]);
    expect(rows.map((r) => [r.itemName, r.qty, r.src, r.uid])).toEqual([
      ["원료A", 1234.5, 2, "o0"],
      ["원료C", 1200, 4, "o1"],
    ]);
    expect(report.columnSum).toBe(1234.5 - 120);
    expect(report.nonPositiveQty).toBe(-120);
    expect(report.importedQty).toBe(2434.5);
    const repaired = report.issues.find((i) => i.kind === "qtyText");
    expect(repaired).toMatchObject({
      excelRow: 4,
      qty: 1200,
      uid: "o1",
      qtyRaw: "약 1,200kg",
      note: "수량에 문자가 포함되어 숫자만 반영 ('약 1,200kg' → 1200)",
    });
  });

  it("keeps the sign of an ERP negative and excludes it as 0 or less", () => {
    const { rows, report } = extract([["원료A", "L1", "1창고", "5.000-"]]);
    expect(rows).toEqual([]);
    expect(report.nonPositiveQty).toBe(-5);
    expect(report.columnSum).toBe(-5);
    expect(report.issues).toEqual([
      {
        kind: "excludedNonPositive",
        excelRow: 2,
        itemName: "원료A",
        lot: "L1",
        warehouse: "1창고",
        qtyRaw: "5.000-",
        qty: null,
        note: "수량 -5 (0 이하) 제외",
      },
    ]);
  });

  it("explains every line that is not imported", () => {
    const { rows, report } = extract([
      ["원료A", "L1", "1창고", "-"],
      ["원료B", "L2", "1창고", ""],
      ["소계", "", "", 99],
      ["", "", "", 50],
      ["", "", "", ""],
      ["원료C", "L3", "1창고", 0],
    ]);
    expect(rows).toEqual([]);
    expect(report.issues.map((i) => [i.kind, i.excelRow, i.note])).toEqual([
      ["excludedNoQty", 2, "수량을 숫자로 읽을 수 없어 제외 ('-')"],
      ["excludedNoQty", 3, "수량이 비어 있어 제외"],
      ["excludedTotal", 4, "합계/소계 행으로 판단하여 제외"],
      ["excludedTotal", 5, "품명·Lot이 모두 빈칸이라 합계행으로 판단하여 제외"],
      ["excludedNonPositive", 7, "수량 0 (0 이하) 제외"],
    ]);
    expect(report.sourceRows).toBe(5);
    expect(report.totalRowsQty).toBe(149);
  });

  it("imports a forced line with placeholders, but never one without quantity", () => {
    const { rows, report } = extract(
      [
        ["", "", "", 50],
        ["원료A", "L1", "", -5],
        ["원료B", "L2", "", "?"],
      ],
      { forceInclude: [2, 3, 4], defaultWarehouse: "(창고 미지정)" },
    );
    expect(rows).toEqual([
      { itemName: "", lot: "LOT없음", warehouse: "(창고 미지정)", qty: 50, src: 2, uid: "o0" },
      { itemName: "원료A", lot: "L1", warehouse: "(창고 미지정)", qty: -5, src: 3, uid: "o1" },
    ]);
    expect(kinds(report.issues)).toEqual([["excludedNoQty", 4]]);
  });

  it("imports 0 and negatives when told not to skip them", () => {
    const { rows, report } = extract(
      [
        ["원료A", "L1", "1창고", 0],
        ["원료B", "L2", "1창고", -5],
      ],
      { skipNonPositive: false },
    );
    expect(rows.map((r) => r.qty)).toEqual([0, -5]);
    expect(report.nonPositiveQty).toBe(0);
  });

  it("merges duplicate lines into the first, amounts included", () => {
    const grid: Grid = [
      ["품명", "Lot", "창고", "수량", "금액"],
      ["원료A", "L1", "1창고", 10, 100],
      ["원료B", "L1", "1창고", 1, ""],
      ["원료A", "L1", "1창고", 20, ""],
      ["원료A", "L1", "1창고", 30, 300],
    ];
    const { rows, report } = extractRows(grid, 0, { ...MAPPING, amount: 4 });
    expect(rows[0]).toEqual({
      itemName: "원료A",
      lot: "L1",
      warehouse: "1창고",
      qty: 60,
      amount: 400,
      src: 2,
      uid: "o0",
    });
    expect(rows[1]).toEqual({ itemName: "원료B", lot: "L1", warehouse: "1창고", qty: 1, src: 3, uid: "o1" });
    const merged = report.issues.filter((i) => i.kind === "mergedDup");
    expect(merged.map((i) => [i.excelRow, i.qty, i.uid, i.note])).toEqual([
      [4, 20, "o0", "같은 품명·창고·Lot인 2행에 수량 합산"],
      [5, 30, "o0", "같은 품명·창고·Lot인 2행에 수량 합산"],
    ]);
    expect(report.importedQty).toBe(61);
    expect(report.importedRows).toBe(2);
  });

  it("notes many decimals with the displayed value", () => {
    const { report } = extract([
      ["원료A", "L1", "1창고", 12.345],
      ["원료B", "L2", "1창고", 12.34],
      ["원료C", "L3", "1창고", 1.005],
    ]);
    expect(report.issues.map((i) => i.note)).toEqual([
      "원본 12.345 → 화면 표시 12.35 (합계는 원본 값으로 계산)",
      "원본 1.005 → 화면 표시 1.01 (합계는 원본 값으로 계산)",
    ]);
  });

  it("reports data-like lines above the header", () => {
    const grid: Grid = [
      ["재고", "", ""],
      ["원료X", "L9", 5],
      ["합계", 3],
      HEADER,
      ["원료A", "L1", "1창고", 1],
    ];
    const { report } = extractRows(grid, 3, MAPPING);
    expect(report.headerRow).toBe(4);
    expect(report.issues[0]).toEqual({
      kind: "aboveHeader",
      excelRow: 0,
      itemName: "",
      lot: "",
      warehouse: "",
      qtyRaw: "",
      qty: null,
      note: "제목행(4행) 위쪽에 데이터로 보이는 행 1개는 읽지 않았습니다. 제목행 번호를 확인하세요.",
    });
  });

  it("names mapped columns by header, or by position when the header cell is empty", () => {
    const { report, hasAmount, hasUnit, hasItemCode } = extractRows(
      [
        ["품명", "", "창고", "수량", "단위"],
        ["원료A", "L1", "1창고", 1, "kg"],
      ],
      0,
      { ...MAPPING, unit: 4 },
    );
    expect(report.columns).toEqual({
      itemName: "품명",
      lot: "2열",
      warehouse: "창고",
      qty: "수량",
      unit: "단위",
    });
    expect([hasAmount, hasUnit, hasItemCode]).toEqual([false, true, false]);
  });

  it("keeps names such as __proto__ as plain data", () => {
    const { rows } = extract([
      ["__proto__", "L1", "1창고", 1],
      ["constructor", "L1", "1창고", 2],
      ["__proto__", "L1", "1창고", 3],
    ]);
    expect(rows.map((r) => [r.itemName, r.qty])).toEqual([
      ["__proto__", 4],
      ["constructor", 2],
    ]);
  });

  it("survives ragged and odd cells", () => {
    const grid = [HEADER, ["원료A"], [], [true, false, "", 3], ["원료B", "L2", "1창고", "#N/A"]] as Grid;
    const { rows, report } = extractRows(grid, 0, { ...MAPPING, amount: 9 });
    expect(rows.map((r) => r.itemName)).toEqual(["true"]);
    expect(kinds(report.issues)).toEqual([
      ["excludedNoQty", 2],
      ["excludedNoQty", 5],
    ]);
  });
});

describe("otherSheetNotices", () => {
  it("names other sheets that look like stock data", () => {
    const grids: Record<string, Grid> = {
      재고: [HEADER, ["원료A", "L1", "1창고", 1]],
      전월: [["제목"], HEADER, ["원료A", "L1", "1창고", 1], [], ["원료B", "L2", "1창고", 2]],
      메모: [["메모"], ["내용"]],
      빈시트: [HEADER],
    };
    expect(otherSheetNotices(["재고", "전월", "메모", "빈시트"], grids, "재고")).toEqual([
      {
        kind: "otherSheet",
        excelRow: 0,
        itemName: "",
        lot: "",
        warehouse: "",
        qtyRaw: "",
        qty: null,
        note: "'전월' 시트에도 재고 데이터로 보이는 2행이 있지만 읽지 않았습니다. (시트 선택 확인)",
      },
    ]);
  });
});
