import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { DEFAULT_REASONS, DEFAULT_SETTINGS, DEFAULT_STATUSES, sortBuckets, type LotRecords } from "../core";
import { readStockFile } from "../import";
import { gridFromFile } from "./planLoad";
import { detectPlanHeader, evaluatePlanTable } from "./planTable";
import {
  requestFormFileName,
  requestFormTables,
  requestFormWorkbook,
  type RequestFormInputs,
} from "./requestForm";
import { FORM_ROWS } from "./fixtures/formLots";
import { lotRow } from "./testRows";

const rows = [
  lotRow("250101-1", { itemName: "소금", months: 14, bucketIndex: 2, warehouse: "A", qty: 10 }),
  lotRow("250101-1", { itemName: "소금", months: 14, bucketIndex: 2, warehouse: "B", qty: 5 }),
  lotRow("230101-1", { itemName: "설탕", months: 26, bucketIndex: 3 }),
  lotRow("250101-2", { itemName: "가루", months: 14, bucketIndex: 2 }),
  lotRow("250901-1", { itemName: "가루", months: 6, bucketIndex: 0 }),
];
const key = (i: number) => rows[i].lotKey;
const records: LotRecords = {
  [key(0)]: {
    key: key(0),
    itemName: "소금",
    lot: "250101-1",
    status: "scrap",
    reason: "quality",
    updatedAt: "",
  },
  [key(2)]: { key: key(2), itemName: "설탕", lot: "230101-1", status: "gone", reason: "gone", updatedAt: "" },
};
const inputs: RequestFormInputs = {
  curRows: rows,
  sortedBuckets: sortBuckets(DEFAULT_SETTINGS.buckets),
  records,
  statuses: DEFAULT_STATUSES,
  reasons: DEFAULT_REASONS,
  unit: "kg",
};

describe("request form", () => {
  it("lists long-term Lots merged over warehouses, the oldest first, then by name", () => {
    const [form, guide] = requestFormTables(inputs);
    expect(form.rows.map((r) => Object.values(r.cells))).toEqual([
      ["설탕", "230101-1", "A", 100, 26, "2년 이상", "gone", "", ""],
      ["가루", "250101-2", "A", 100, 14, "1년 이상", "", "", ""],
      ["소금", "250101-1", "A, B", 15, 14, "1년 이상", "폐기", "품질 이상", ""],
    ]);
    expect(form.columns.map((c) => c.width)).toEqual([24, 13, 10, 12, 10, 10, 8, 12, 30]);
    expect(guide.columns[0]).toMatchObject({ label: "작성 방법", width: 80 });
    expect(guide.rows[0].cells.text).toBe(
      "처리 계획(앞으로 어떻게 처리할지): 사용 / 검토 / 폐기 / 미지정 중 하나",
    );
    expect(requestFormFileName("2025-03", new Date(2025, 2, 4, 9, 5))).toBe(
      "장기재고_의견요청_2025-03_20250304_0905.xlsx",
    );
  });

  it("reads back unchanged as no change, except a plan deleted from the settings", () => {
    const { bytes, lots } = requestFormWorkbook(inputs, 2);
    expect(lots).toBe(3);
    expect(readStockFile("form.xlsx", bytes).sheetNames).toEqual(["의견 요청", "작성 방법"]);
    const grid = gridFromFile("form.xlsx", bytes);
    if (grid === null) throw new Error("no grid");
    const { headerRow, mapping } = detectPlanHeader(grid);
    expect(mapping).toEqual({ itemName: 0, lot: 1, status: 6, reason: 7, memo: 8, owner: -1, dueDate: -1 });
    const lines = evaluatePlanTable(
      grid,
      headerRow,
      mapping,
      {
        lotKeys: new Set(rows.map((r) => r.lotKey)),
        records,
        statuses: DEFAULT_STATUSES,
        reasons: DEFAULT_REASONS,
      },
      { keepEmptyPlan: true, addMemo: true, lastMemo: () => "" },
    );
    expect(lines.map((l) => [l.lot, l.result])).toEqual([
      ["230101-1", "error"],
      ["250101-2", "same"],
      ["250101-1", "same"],
    ]);
    expect(lines[0].note).toBe("'gone'는 처리 계획 목록에 없음 → 설정에 추가하거나 셀을 고쳐 주세요");
  });
});

describe("a form filled and saved by another spreadsheet program", () => {
  it("reads back with its plans, reasons and memos", () => {
    const bytes = new Uint8Array(
      readFileSync(new URL("./fixtures/filled-form-libreoffice.xlsx", import.meta.url)),
    );
    const grid = gridFromFile("filled-form-libreoffice.xlsx", bytes);
    if (grid === null) throw new Error("no grid");
    const { headerRow, mapping } = detectPlanHeader(grid);
    const lines = evaluatePlanTable(
      grid,
      headerRow,
      mapping,
      {
        lotKeys: new Set(FORM_ROWS.map((r) => r.lotKey)),
        records: {},
        statuses: DEFAULT_STATUSES,
        reasons: DEFAULT_REASONS,
      },
      { keepEmptyPlan: true, addMemo: true, lastMemo: () => "" },
    );
    expect(
      lines.map(({ lot, result, newStatus, newReason, memo }) => ({
        lot,
        result,
        newStatus,
        newReason,
        memo,
      })),
    ).toEqual([
      {
        lot: "220315-01",
        result: "apply",
        newStatus: "scrap",
        newReason: "quality",
        memo: "3월 중 폐기 예정",
      },
      { lot: "230612-02", result: "apply", newStatus: "use", newReason: undefined, memo: "" },
      { lot: "240105-01", result: "apply", newStatus: undefined, newReason: "demand", memo: "" },
      { lot: "240220-04", result: "error", newStatus: undefined, newReason: undefined, memo: "" },
    ]);
  });
});
