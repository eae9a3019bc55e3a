import { describe, expect, it } from "vitest";
import {
  IMAGE_FONTS,
  isNegativeText,
  planReportImage,
  type DrawOp,
  type ReportImageModel,
} from "./imageLayout";

// Every character is 7 px wide, bold ones 8 px: enough to tell the fonts apart.
const measure = (text: string, font: string) => text.length * (font.startsWith("bold") ? 8 : 7);

const model: ReportImageModel = {
  title: "표",
  header: ["구분", "합계"],
  align: ["left", "right"],
  rows: [
    { kind: "row", cells: ["2월", "1,250"] },
    { kind: "sub", cells: ["차이", "-12.5"] },
  ],
  lines: [],
};

const texts = (ops: DrawOp[]) => ops.filter((o): o is Extract<DrawOp, { op: "text" }> => o.op === "text");
const lines = (ops: DrawOp[]) => ops.filter((o): o is Extract<DrawOp, { op: "line" }> => o.op === "line");

describe("planReportImage", () => {
  it("sizes columns by their widest text and has no gap below the table without lines", () => {
    const plan = planReportImage(model, measure);
    // "구분" bold 16 → 36; "-12.5" bold 40 → 60.
    expect(plan.columnWidths).toEqual([36, 60]);
    expect([plan.width, plan.height]).toEqual([96 + 28, 40 + 26 * 3 + 14]);
  });

  it("adds the lines' band and lets a long title set the width while the grid keeps the table's", () => {
    const title = "아주 긴 제목이 표보다 넓습니다 아주 긴 제목이 표보다 넓습니다";
    const plan = planReportImage({ ...model, title, lines: ["▷ 검토 사항", "- 폐기 품목"] }, measure);
    expect(plan.width).toBe(Math.ceil(title.length * 8 + 28));
    expect(plan.height).toBe(40 + 26 * 3 + 10 + 21 * 2 + 14);
    const grid = lines(plan.ops);
    expect(Math.max(...grid.map((l) => Math.max(l.x1, l.x2)))).toBe(14 + plan.tableWidth + 0.5);
    expect(grid.filter((l) => l.y1 === l.y2).map((l) => [l.y1, l.x1, l.x2])).toEqual(
      [40.5, 66.5, 92.5, 118.5].map((y) => [y, 14, 14 + 96]),
    );
    expect(grid.filter((l) => l.x1 === l.x2).map((l) => [l.x1, l.y1, l.y2])).toEqual(
      [14.5, 50.5, 110.5].map((x) => [x, 40, 118]),
    );
    expect(
      texts(plan.ops)
        .slice(-2)
        .map((t) => [t.text, t.x, t.y, t.font]),
    ).toEqual([
      ["▷ 검토 사항", 14, 128 + 10, IMAGE_FONTS.line],
      ["- 폐기 품목", 14, 149 + 10, IMAGE_FONTS.line],
    ]);
  });

  it("centres the header, aligns body cells and fills header, sub and total rows", () => {
    const plan = planReportImage(
      { ...model, rows: [...model.rows, { kind: "total", cells: ["합"] }] },
      measure,
    );
    expect(
      texts(plan.ops).map((t) => [t.text, t.align, t.x, t.y, t.color, t.font === IMAGE_FONTS.cellBold]),
    ).toEqual([
      ["표", "left", 14, 24, "#111827", false],
      ["구분", "center", 32, 54, "#111827", true],
      ["합계", "center", 80, 54, "#111827", true],
      ["2월", "left", 24, 80, "#111827", false],
      ["1,250", "right", 100, 80, "#111827", false],
      ["차이", "left", 24, 106, "#111827", true],
      ["-12.5", "right", 100, 106, "#b91c1c", true],
      ["합", "left", 24, 132, "#111827", true],
      ["", "right", 100, 132, "#111827", true],
    ]);
    expect(
      plan.ops.filter((o) => o.op === "fill").map((o) => (o.op === "fill" ? [o.y, o.w, o.color] : [])),
    ).toEqual([
      [40, 96, "#e5e7eb"],
      [92, 96, "#f3f4f6"],
      [118, 96, "#e5e7eb"],
    ]);
  });

  it.each([
    ["-12.5", true],
    ["-0.0", true],
    ["-", false],
    ["- 장기재고", false],
    ["12", false],
  ])("draws %s in red: %s", (text, red) => {
    expect(isNegativeText(text)).toBe(red);
  });
});
