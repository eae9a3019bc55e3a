import { describe, expect, it } from "vitest";
import { detectIssues, type StockRow } from "../core";
import {
  bulkReasonToast,
  deleteQuestion,
  editedTooltip,
  issuesByUid,
  selectionTargets,
  totalLabelWidth,
  warningTagTitle,
} from "./detailActions";
import { month } from "../dashboard/testRows";

const CUR = month(
  [
    { lot: "250101001", warehouse: "A" },
    { lot: "250101001", warehouse: "B" },
    { lot: "250101001", warehouse: "C" },
    { lot: "IMP-A23", itemName: "" },
  ],
  "2025-03-31",
);
const PREV = month([{ lot: "240101001", itemName: "소금" }], "2025-02-28");
const lotKeyOf = (lot: string, itemName = "설탕") => `${itemName}␟${lot}`;

describe("the Lots and lines a bulk action acts on", () => {
  it("counts every selected line, finds lines the filters hide, and deletes only current lines", () => {
    const ids = new Set([...CUR.slice(0, 3).map((r) => r.rowKey), PREV[0].rowKey, "no such line"]);
    const targets = selectionTargets(ids, "row", CUR, PREV);
    expect(targets.lots.map((l) => l.lotKey)).toEqual([
      lotKeyOf("250101001"),
      lotKeyOf("250101001"),
      lotKeyOf("250101001"),
      lotKeyOf("240101001", "소금"),
    ]);
    expect(targets.uids).toEqual(["o0", "o1", "o2"]);
  });

  it("deletes nothing in Lot view, where an id is a Lot", () => {
    const ids = new Set([lotKeyOf("250101001"), lotKeyOf("240101001", "소금")]);
    expect(selectionTargets(ids, "lot", CUR, PREV)).toEqual({
      lots: [
        { lotKey: lotKeyOf("250101001"), itemName: "설탕", lot: "250101001" },
        { lotKey: lotKeyOf("240101001", "소금"), itemName: "소금", lot: "240101001" },
      ],
      uids: [],
    });
  });
});

describe("texts of the detail list's actions", () => {
  it("asks before deleting, over two lines", () => {
    expect(deleteQuestion(2, "2025년 3월")).toBe(
      "2개 행을 2025년 3월 데이터에서 삭제할까요?\n(삭제한 행은 아래 '삭제한 행'에서 복원할 수 있습니다)",
    );
  });

  it("names the new reason or its clearing", () => {
    expect(bulkReasonToast(3, "품질 보류")).toBe("3건의 사유를 '품질 보류'(으)로 변경했습니다.");
    expect(bulkReasonToast(3, null)).toBe("3건의 사유를 미입력으로 변경했습니다.");
  });

  it("shows the imported values of an edited line in the display unit", () => {
    const imported: StockRow = { itemName: "", warehouse: "A", lot: "L1", qty: 1500, uid: "o0" };
    expect(editedTooltip(imported, 0.001, 2, "t")).toBe("원본: (품명 빈칸) / A / L1 / 수량 1.5 t");
  });

  it("tags a line with a warning and lists all its issue labels", () => {
    const byUid = issuesByUid(detectIssues(CUR, null, "2025-03-31"));
    expect(warningTagTitle(byUid.get("o3"))).toBe("품명 빈칸, Lot 체계 다름");
    expect(warningTagTitle(byUid.get("o0"))).toBeNull();
  });
});

describe("the total row's count text", () => {
  it("may use its own column and the following ones until the first total", () => {
    const columns = [
      { key: "itemName", kind: "text" as const, width: 24 },
      { key: "lot", kind: "text" as const },
      { key: "months", kind: "number" as const, width: 9 },
      { key: "qty", kind: "number" as const, width: 11 },
      { key: "memo", kind: "text" as const, width: 30 },
    ];
    expect(totalLabelWidth(columns, { itemName: "합계 (3건)", months: "", qty: 10 })).toBe(
      "calc(49ch + 38px)",
    );
  });
});
