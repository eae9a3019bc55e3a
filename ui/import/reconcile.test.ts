import { describe, expect, it } from "vitest";
import { emptyMapping } from "./columns";
import { extractRows } from "./extract";
import {
  quantityReconciliation,
  reconciliationCountText,
  reconciliationFootnote,
  reconciliationTable,
  reconciliationValueText,
} from "./reconcile";
import type { Grid } from "../spreadsheet";

const MAPPING = { ...emptyMapping(), itemName: 0, lot: 1, warehouse: 2, qty: 3 };
const GRID: Grid = [
  ["품명", "Lot", "창고", "수량"],
  ["원료A", "L1", "1창고", 1000],
  ["원료B", "L2", "1창고", "약 200kg"],
  ["원료C", "L3", "1창고", -1500],
  ["원료D", "L4", "1창고", "?"],
  ["원료E", "L5", "1창고", 12.345],
  ["합계", "", "", 1212.345],
];

describe("quantityReconciliation", () => {
  const { report } = extractRows(GRID, 0, MAPPING, { fileName: "재고.xlsx", sheet: "Sheet1" });

  it("walks from the column sum to the imported total", () => {
    expect(quantityReconciliation(report)).toEqual([
      {
        label: "① 엑셀 수량 열 전체 합계",
        value: 1000 - 1500 + 12.345 + 1212.345,
        note: "수량 열에서 숫자로 된 값을 모두 더한 값 (합계행 포함, 엑셀 SUM과 같음)",
      },
      { label: "(−) 합계/소계 행", value: -1212.345, count: 1, kind: "sub" },
      {
        label: "(±) 수량 0 이하 행 제외 (제외된 수량 -1,500)",
        value: 1500,
        count: 1,
        kind: "sub",
        note: "마이너스 수량을 제외하면 합계는 그만큼 늘어납니다",
      },
      { label: "(+) 수량에 문자 포함 → 숫자만 반영", value: 200, count: 1, kind: "sub" },
      {
        label: "(제외) 수량 없음/숫자 아님",
        value: null,
        count: 1,
        kind: "sub",
        note: "수량을 알 수 없어 합계에 영향 없음",
      },
      { label: "② 업로드 반영 합계", value: 1212.345, count: 3, kind: "final" },
    ]);
  });

  it("adds the manual edits only when the current total differs", () => {
    expect(quantityReconciliation(report, 1212.345).map((l) => l.label)).not.toContain("③ 현재 합계");
    expect(quantityReconciliation(report, 1000).slice(-2)).toEqual([
      { label: "(±) 직접 수정/추가/삭제", value: 1000 - 1212.345, kind: "sub" },
      { label: "③ 현재 합계", value: 1000, kind: "final" },
    ]);
  });

  it("shows what the steps do not explain as other", () => {
    const odd = { ...report, importedQty: report.importedQty + 7 };
    expect(quantityReconciliation(odd)).toContainEqual({ label: "(±) 기타", value: 7, kind: "sub" });
  });

  it("shows no step as a negative zero", () => {
    const { report: clean } = extractRows(GRID.slice(0, 2), 0, MAPPING);
    const lines = quantityReconciliation(clean);
    expect(lines.map((l) => reconciliationValueText(l, 2))).toEqual(["1,000", "0", "0", "0", "1,000"]);
    expect(lines.map(reconciliationCountText)).toEqual(["", "0행", "0행", "0행", "1행"]);
  });

  it("exports as a table", () => {
    const table = reconciliationTable(report);
    expect(table.title).toBe("수량대사");
    expect(table.columns).toEqual([
      { key: "label", label: "구분", kind: "text", width: 36 },
      { key: "count", label: "행 수", kind: "number" },
      { key: "value", label: "수량", kind: "number", width: 14 },
      { key: "note", label: "설명", kind: "text", width: 40 },
    ]);
    expect(table.rows[0]).toEqual({
      id: "0",
      cells: {
        label: "① 엑셀 수량 열 전체 합계",
        count: "",
        value: report.columnSum,
        note: "수량 열에서 숫자로 된 값을 모두 더한 값 (합계행 포함, 엑셀 SUM과 같음)",
      },
    });
    expect(table.rows[4].cells.value).toBe("-");
  });

  it("writes the footnote", () => {
    expect(reconciliationFootnote({ ...report, source: "paste-text" }, 2, "kg (엑셀 원본 단위)")).toBe(
      "단위: kg (엑셀 원본 단위). 화면에는 소수 2자리까지 표시하고, 합계는 엑셀처럼 원본 값으로 계산합니다." +
        " 소수점 3자리 이상인 값이 1행 있어 화면에 보이는 수량을 하나씩 더하면 합계와 소수점 차이가 날 수 있습니다 (엑셀과 동일)." +
        " ⚠ 텍스트 붙여넣기로 읽어 엑셀 화면 표시값(반올림) 기준입니다.",
    );
  });
});
