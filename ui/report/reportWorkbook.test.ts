import * as XLSX from "@e965/xlsx";
import { describe, expect, it } from "vitest";
import { buildReportWorkbook } from "./reportWorkbook";
import { shownTable, type ReportTableView } from "./reportView";

const useClass: ReportTableView = {
  title: "■ 사용 구분별 현황",
  header: ["사용구분", "구간구분", "2월말", "3월말", "차이"],
  rows: [
    { kind: "row", texts: ["폐기", "2년 이상"], values: [5000, 1000.5, -3999.5] },
    { kind: "total", texts: ["총합계", ""], values: [5000, 1000.5, -3999.5] },
  ],
};
const usage: ReportTableView = {
  title: "■ 원료 장기재고 사용현황",
  header: ["구분", "2년 이상", "총합계"],
  rows: [{ kind: "row", texts: ["3월"], values: [1000.5, 1000.5] }],
};

describe("report workbook", () => {
  it("holds unrounded figures in the report unit with the report's number format", () => {
    const bytes = buildReportWorkbook({
      cmpM: "2월",
      curM: "3월",
      unit: "t",
      decimals: 2,
      useClass,
      reviewLines: ["▷ 검토 사항"],
      usage,
      consumptionLines: [],
    });
    const book = XLSX.read(bytes, { dense: true, cellNF: true, cellStyles: true });
    expect(book.SheetNames).toEqual(["보고자료"]);
    const sheet = book.Sheets["보고자료"];
    const grid = XLSX.utils.sheet_to_json<unknown[]>(sheet, { header: 1, blankrows: true, defval: null });
    expect(grid.map((r) => r.filter((c) => c !== null))).toEqual([
      ["원료 장기재고 보고 (2월 → 3월, 단위 톤)"],
      [],
      ["■ 사용 구분별 현황"],
      ["사용구분", "구간구분", "2월말", "3월말", "차이"],
      ["폐기", "2년 이상", 5, 1.0005, -3.9995],
      ["총합계", "", 5, 1.0005, -3.9995],
      [],
      ["▷ 검토 사항"],
      [],
      ["■ 원료 장기재고 사용현황"],
      ["구분", "2년 이상", "총합계"],
      ["3월", 1.0005, 1.0005],
    ]);
    const data = sheet["!data"] as XLSX.CellObject[][];
    expect([data[4][3].z, data[11][1].z, data[5][4].z]).toEqual(["#,##0.00", "#,##0.00", "#,##0.00"]);
    expect(sheet["!cols"]?.map((c) => Math.round(c.wch ?? 0))).toEqual([14, 12, 11, 11, 11, 11]);
  });

  it("copies the figures rounded as shown", () => {
    const table = shownTable(useClass, "사용구분별현황", "kg", 0);
    expect(table.columns.map((c) => c.kind)).toEqual(["text", "text", "number", "number", "number"]);
    expect(table.rows.map((r) => [r.className, ...Object.values(r.cells)])).toEqual([
      [undefined, "폐기", "2년 이상", 5000, 1001, -4000],
      ["total", "총합계", "", 5000, 1001, -4000],
    ]);
  });
});
