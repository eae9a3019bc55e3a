import { describe, expect, it } from "vitest";
import { DEFAULT_REASONS, DEFAULT_STATUSES, makeLotKey, type LotRecords } from "../core";
import {
  compactName,
  countResults,
  detectPlanHeader,
  evaluatePlanTable,
  findAliasColumn,
  mappingUsable,
  MEMO_ALIASES,
  STATUS_ALIASES,
  type PlanTableOptions,
} from "./planTable";

const KEYS = new Set(["A1", "A2", "A3", "A4"].map((lot) => makeLotKey("설탕", lot)));
const RECORDS: LotRecords = {
  [makeLotKey("설탕", "A1")]: {
    key: "",
    itemName: "설탕",
    lot: "A1",
    status: "use",
    reason: "demand",
    updatedAt: "",
  },
};
const CTX = { lotKeys: KEYS, records: RECORDS, statuses: DEFAULT_STATUSES, reasons: DEFAULT_REASONS };
const OPTIONS: PlanTableOptions = { keepEmptyPlan: true, addMemo: true, lastMemo: () => "" };
const HEADER = ["품명", "Lot", "처리 계획", "사유", "메모"];

function evaluate(lines: string[][], options: Partial<PlanTableOptions> = {}) {
  const grid = [HEADER, ...lines];
  const { headerRow, mapping } = detectPlanHeader(grid);
  return evaluatePlanTable(grid, headerRow, mapping, CTX, { ...OPTIONS, ...options });
}

describe("finding the plan table's header", () => {
  it("takes exact aliases before containment and skips used columns", () => {
    expect(findAliasColumn(["처리계획(안)", "계획"], STATUS_ALIASES, new Set())).toBe(1);
    expect(findAliasColumn(["처리계획(안)", "수량"], STATUS_ALIASES, new Set())).toBe(0);
    expect(findAliasColumn(["비고", "비고"], MEMO_ALIASES, new Set([0]))).toBe(1);
    expect(findAliasColumn(["품명", ""], MEMO_ALIASES, new Set())).toBe(-1);
  });

  it("finds a header under a title block, with the memo on a note column", () => {
    const grid = [
      ["장기재고 의견 회신"],
      ["작성: 생산팀", "", "2025-03"],
      ["품명", "Lot", "처리계획(안)", "비고"],
      ["설탕", "A1", "사용", ""],
    ];
    expect(detectPlanHeader(grid)).toEqual({
      headerRow: 2,
      mapping: { itemName: 0, lot: 1, status: 2, reason: -1, memo: 3, owner: -1, dueDate: -1 },
    });
  });

  it("falls back to row 0 without any column when nothing scores", () => {
    const { headerRow, mapping } = detectPlanHeader([
      ["a", "b"],
      ["c", "d"],
    ]);
    expect(headerRow).toBe(0);
    expect(mappingUsable(mapping)).toBe(false);
  });

  it.each([
    ["사 용", "사용"],
    [" USE\t", "use"],
    ["미 지정", "미지정"],
  ])("compacts %j to %j", (text, compact) => expect(compactName(text)).toBe(compact));
});

describe("evaluating plan lines", () => {
  it.each([
    [
      "a plan name in other spacing",
      ["설탕", "A2", "폐 기", "", ""],
      { result: "apply", newStatus: "scrap" },
    ],
    ["the current plan and reason", ["설탕", "A1", "사용", "수요 감소", ""], { result: "same", note: "" }],
    ["no plan in any spacing", ["설탕", "A1", "미 지정 ", "", ""], { result: "apply", newStatus: null }],
    ["a new reason only", ["설탕", "A1", "", "단종", ""], { result: "apply", newReason: "discontinued" }],
    ["a memo", ["설탕", "A3", "", "", "다음 달 투입"], { result: "apply", memo: "다음 달 투입" }],
    [
      "an unknown plan",
      ["설탕", "A2", "보류", "", ""],
      { result: "error", note: "'보류'는 처리 계획 목록에 없음 → 설정에 추가하거나 셀을 고쳐 주세요" },
    ],
    [
      "an unknown reason",
      ["설탕", "A2", "", "몰라", ""],
      { result: "error", note: "'몰라'는 사유 목록에 없음 → 설정에 추가하거나 셀을 고쳐 주세요" },
    ],
    [
      "a Lot of another month",
      ["설탕", "B9", "사용", "", ""],
      { result: "error", note: "이 달 데이터에 없는 품명·Lot" },
    ],
    ["an item name spaced differently", ["설 탕", "A2", "사용", "", ""], { result: "error" }],
    [
      "an empty Lot with an unknown plan",
      ["설탕", "", "보류", "", ""],
      {
        result: "error",
        note: "Lot이 비어 있음 / '보류'는 처리 계획 목록에 없음 → 설정에 추가하거나 셀을 고쳐 주세요",
      },
    ],
  ])("%s", (_, line, expected) => {
    const [row] = evaluate([line]);
    expect(row).toMatchObject(expected);
    if (!("newStatus" in expected)) expect(row).not.toHaveProperty("newStatus");
  });

  it("keeps or removes the plan of an empty plan cell as the option says", () => {
    const line = ["설탕", "A1", "", "", ""];
    expect(evaluate([line])[0]).toMatchObject({ result: "same" });
    expect(evaluate([line], { keepEmptyPlan: false })[0]).toMatchObject({ result: "apply", newStatus: null });
    // A Lot without plan has nothing to remove.
    expect(evaluate([["설탕", "A2", "", "", ""]], { keepEmptyPlan: false })[0].result).toBe("same");
  });

  it("does not add a memo the Lot already has, nor memos when the option is off", () => {
    const lastMemo = (key: string) => (key === makeLotKey("설탕", "A1") ? " 이미 씀" : "");
    expect(evaluate([["설탕", "A1", "", "", "이미 씀 "]], { lastMemo })[0]).toMatchObject({
      result: "same",
      memo: "",
      note: "같은 메모가 이미 있어 메모는 추가하지 않음",
    });
    expect(evaluate([["설탕", "A3", "", "", "메모"]], { addMemo: false })[0]).toMatchObject({
      result: "same",
      memo: "",
    });
  });

  it("applies the last valid line of a Lot and names its row on the earlier one", () => {
    const lines = evaluate([
      ["설탕", "A2", "사용", "", "첫째"], // row 2
      ["", "", "", "", ""], // blank, skipped
      ["설탕", "A2", "보류", "", ""], // row 4, an error neither displaces nor is displaced
      ["설탕", "A2", "폐기", "", ""], // row 5
    ]);
    expect(lines.map((l) => [l.excelRow, l.result])).toEqual([
      [2, "same"],
      [4, "error"],
      [5, "apply"],
    ]);
    expect(lines[0]).toMatchObject({ memo: "", note: "아래 5행에 같은 Lot이 있어 그 행을 적용" });
    expect(lines[0]).not.toHaveProperty("newStatus");
    expect(countResults(lines)).toEqual({ apply: 1, same: 1, error: 1 });
  });
});
