import { describe, expect, it } from "vitest";
import { DEFAULT_REASONS, DEFAULT_STATUSES, makeLotKey, type LotRecords } from "../core";
import type { CellValue } from "../spreadsheet";
import { readDueCell } from "./dueCell";
import { detectPlanHeader, evaluatePlanTable, mappingUsable, type PlanTableOptions } from "./planTable";

const KEY = makeLotKey("설탕", "A1");
const RECORDS: LotRecords = {
  [KEY]: {
    key: KEY,
    itemName: "설탕",
    lot: "A1",
    status: "use",
    owner: "생산팀",
    dueDate: "2025-04-30",
    updatedAt: "",
  },
};
const CTX = {
  lotKeys: new Set([KEY, makeLotKey("설탕", "A2")]),
  records: RECORDS,
  statuses: DEFAULT_STATUSES,
  reasons: DEFAULT_REASONS,
};
const OPTIONS: PlanTableOptions = { keepEmptyPlan: true, addMemo: true, lastMemo: () => "" };

function evaluate(header: string[], lines: CellValue[][]) {
  const grid = [header, ...lines];
  const { headerRow, mapping } = detectPlanHeader(grid);
  return evaluatePlanTable(grid, headerRow, mapping, CTX, OPTIONS);
}

describe("owner and due-date columns of a plan table", () => {
  it.each([
    ["the short titles", ["품명", "Lot", "처리 계획", "담당", "기한"], { status: 2, owner: 3, dueDate: 4 }],
    // Without their own aliases these would be taken for the plan column through "처리".
    [
      "titles that begin like the plan's",
      ["품명", "Lot", "처리 담당", "처리 기한", "판정"],
      { status: 4, owner: 2, dueDate: 3 },
    ],
    [
      "titles found by containment",
      ["품명", "Lot", "담당자(부서)", "완료 기한일"],
      { status: -1, owner: 2, dueDate: 3 },
    ],
    ["English titles", ["item", "lot", "plan", "Owner", "Due date"], { status: 2, owner: 3, dueDate: 4 }],
  ])("are recognised by %s", (_, header, expected) => {
    const { mapping } = detectPlanHeader([header, ["설탕", "A1"]]);
    expect(mapping).toMatchObject({ itemName: 0, lot: 1, ...expected });
    expect(mappingUsable(mapping)).toBe(true);
  });

  it.each<[string, CellValue, string | null]>([
    ["a date text", "2025-05-31", "2025-05-31"],
    ["a dotted date with a trailing point", "2025.5.31.", "2025-05-31"],
    ["a slashed date", "2025/05/31", "2025-05-31"],
    ["a Korean date", "2025년 5월 31일", "2025-05-31"],
    ["a date serial cell", 45808, "2025-05-31"],
    ["a date serial with a time of day", 45808.75, "2025-05-31"],
    ["a serial pasted as text", "45808", "2025-05-31"],
    ["a leap day serial", 45351, "2024-02-29"],
    ["an empty cell", "", null],
  ])("reads %s", (_, cell, expected) => {
    const read = readDueCell(cell);
    expect(read === null ? null : "date" in read ? read.date : read.error).toBe(expected);
  });

  it.each<[CellValue]>([["2025-02-30"], ["다음 달"], [12], ["5/31"], [2958465]])(
    "refuses %j with a message naming the cell",
    (cell) => {
      expect(readDueCell(cell)).toEqual({
        error: expect.stringMatching(
          /^'.+'는 기한으로 읽을 수 없음 → 2025-04-30처럼 YYYY-MM-DD로 고쳐 주세요$/,
        ),
      });
    },
  );

  it("applies a new owner or due date, keeps equal or empty cells, and refuses a bad date on its line", () => {
    const lines = evaluate(
      ["품명", "Lot", "담당", "기한"],
      [
        ["설탕", "A1", "생산팀", "2025-04-30"],
        ["설탕", "A2", "구매팀", 45808],
        ["설탕", "A1", "", ""],
        ["설탕", "A1", "품질팀", "2025-13-01"],
      ],
    );
    expect(lines.map((l) => [l.result, l.newOwner, l.newDueDate])).toEqual([
      ["same", undefined, undefined],
      ["apply", "구매팀", "2025-05-31"],
      ["same", undefined, undefined],
      ["error", undefined, undefined],
    ]);
    expect(lines[3].note).toBe(
      "'2025-13-01'는 기한으로 읽을 수 없음 → 2025-04-30처럼 YYYY-MM-DD로 고쳐 주세요",
    );
    expect(lines[0].note).toBe("아래 4행에 같은 Lot이 있어 그 행을 적용");
  });
});
