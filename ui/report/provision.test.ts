import * as XLSX from "@e965/xlsx";
import { describe, expect, it } from "vitest";
import { DEFAULT_BUCKETS, type Bucket } from "../core";
import { monthProvision, provisionCells, provisionExportTable, provisionRate } from "./provision";
import { buildReportWorkbook } from "./reportWorkbook";

const RATES = [0, 20, 50, 100];
const BUCKETS: Bucket[] = DEFAULT_BUCKETS.map((b, i) => ({ ...b, provisionRate: RATES[i] }));
const ROWS = [
  { bucketIndex: 0, amount: 1_000_000, qty: 10 },
  { bucketIndex: 1, amount: 250_000, qty: 10 },
  { bucketIndex: 1, qty: 99 }, // a line without amount adds no money, whatever its quantity
  { bucketIndex: 2, amount: 123_457, qty: 1 },
  { bucketIndex: 3, amount: 40_000, qty: 5 },
  { bucketIndex: -1, amount: 7_000, qty: 3 },
];

describe("provision estimate", () => {
  it("is amount × rate per bucket, lists unknown-age money without a rate, and totals both", () => {
    const lines = monthProvision({ hasAmount: true }, ROWS, BUCKETS);
    expect(lines?.map(provisionCells)).toEqual([
      ["정상", "1,000,000", "0%", "0"],
      ["1년 이하", "250,000", "20%", "50,000"],
      ["1년 이상", "123,457", "50%", "61,729"],
      ["2년 이상", "40,000", "100%", "40,000"],
      ["입고일 확인필요", "7,000", "-", "-"],
      ["합계", "1,420,457", "", "151,729"],
    ]);
    expect(lines?.at(-1)?.provision).toBeCloseTo(151_728.5, 6);
  });

  it("gives no money figure for a month without amounts, however much stock it holds", () => {
    expect(monthProvision({ hasAmount: false }, ROWS, BUCKETS)).toBeNull();
    expect(monthProvision(null, ROWS, BUCKETS)).toBeNull();
  });

  it.each([
    [undefined, 0],
    [12.5, 12.5],
    [150, 100],
    [-5, 0],
    ["20", 0],
    [Number.NaN, 0],
  ])("reads a stored rate %j as %j per cent", (stored, rate) => {
    expect(provisionRate({ provisionRate: stored as number })).toBe(rate);
  });

  it("pastes the rate as a fraction and the total as a summary line", () => {
    const table = provisionExportTable(monthProvision({ hasAmount: true }, ROWS.slice(0, 2), BUCKETS) ?? []);
    expect(table.rows.map((r) => [r.className, ...Object.values(r.cells)])).toEqual([
      [undefined, "정상", 1_000_000, 0, 0],
      [undefined, "1년 이하", 250_000, 0.2, 50_000],
      [undefined, "1년 이상", 0, 0.5, 0],
      [undefined, "2년 이상", 0, 1, 0],
      ["total", "합계", 1_250_000, null, 50_000],
    ]);
  });
});

describe("provision in the report workbook", () => {
  const base = {
    cmpM: null,
    curM: "3월",
    unit: "t" as const,
    decimals: 0,
    useClass: { title: "■ 사용 구분별 현황", header: ["사용구분", "구간구분", "3월말"], rows: [] },
    reviewLines: [],
    usage: { title: "■ 원료 장기재고 사용현황", header: ["구분", "총합계"], rows: [] },
    consumptionLines: [],
  };
  const tail = (provision: Parameters<typeof buildReportWorkbook>[0]["provision"]) => {
    const book = XLSX.read(buildReportWorkbook({ ...base, provision }), { dense: true, cellNF: true });
    const sheet = book.Sheets["보고자료"];
    const grid = XLSX.utils.sheet_to_json<unknown[]>(sheet, { header: 1, blankrows: true, defval: null });
    const at = grid.findIndex((r) => r[0] === "■ 장기재고 충당금 추정");
    return { rows: grid.slice(at).map((r) => r.filter((c) => c !== null)), data: sheet["!data"], at };
  };

  it("holds the table with money and per-cent formats", () => {
    const { rows, data, at } = tail(monthProvision({ hasAmount: true }, ROWS.slice(1, 2), BUCKETS));
    expect(rows).toEqual([
      ["■ 장기재고 충당금 추정"],
      ["구간", "금액", "충당률", "충당금"],
      ["정상", 0, 0, 0],
      ["1년 이하", 250_000, 0.2, 50_000],
      ["1년 이상", 0, 0.5, 0],
      ["2년 이상", 0, 1, 0],
      ["합계", 250_000, 50_000],
    ]);
    const line = (data as XLSX.CellObject[][])[at + 3];
    expect([line[1].z, line[2].z, line[3].z]).toEqual(["#,##0", "0.0%", "#,##0"]);
  });

  it("says why there is no table for a month without amounts", () => {
    expect(tail(null).rows).toEqual([
      ["■ 장기재고 충당금 추정"],
      [
        "이 달 데이터에는 금액이 없어 충당금을 추정하지 않았습니다. 금액 열이 있는 재고 파일이면 구간별 금액 × 충당률로 계산합니다.",
      ],
    ]);
  });
});
