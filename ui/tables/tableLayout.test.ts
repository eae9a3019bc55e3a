import { describe, expect, it } from "vitest";
import { fitWidthEm, headerLabelParts, textWidthEm } from "./columnFit";
import { leadingTextColumns, stickyLayout, trailingRun } from "./stickyColumns";

describe("column widths from their content", () => {
  it.each([
    ["1,234.5", 5 * 0.66 + 2 * 0.45],
    ["원료1창고", 0.66 + 4 * 0.9],
    ["▲1,572.88", 1.02 + 6 * 0.66 + 2 * 0.45],
    ["", 0],
  ])("measures %j in em", (text, width) => {
    expect(textWidthEm(text)).toBeCloseTo(width);
  });

  it("breaks header labels at spaces and before brackets", () => {
    expect(headerLabelParts("재고기간(개월)")).toEqual(["재고기간", "(개월)"]);
    expect(headerLabelParts("당월 수량(kg)")).toEqual(["당월", "수량", "(kg)"]);
  });

  it.each([
    { name: "figures narrower than the header", label: "증감 합계", texts: ["▲0.4", "-"], width: 2.8 },
    { name: "figures wider than the header", label: "당월", texts: ["12,954.21", "3,500"], width: 5.6 },
    { name: "a long header part", label: "재고기간(개월)", texts: ["35"], width: 3.6 },
    { name: "a text longer than the column may grow", label: "품명", texts: ["가".repeat(40)], width: 16 },
    { name: "an empty column", label: "", texts: [], width: 2 },
    {
      name: "a drawn cell with room beside its text",
      label: "변동",
      texts: ["수량감소 · 창고이동"],
      room: 0.6,
      width: 9.1,
    },
    { name: "an empty drop-down", label: "사유", texts: [""], room: 2.5, width: 2.5 },
  ])("fits $name", ({ label, texts, room, width }) => {
    expect(fitWidthEm({ label, maxEm: 16, cellExtraEm: room }, texts)).toBe(width);
  });
});

describe("frozen label columns and pinned summary columns", () => {
  const widths = ["10ch", "12ch", "8ch", "8ch", "9ch"];

  it("freezes labels from the left after the selection box and pins the summary from the right", () => {
    const layout = stickyLayout(widths, 2, 2, "34px");
    expect(layout.check).toEqual({ side: "left", offset: "0px", edge: false });
    expect(layout.columns).toEqual([
      { side: "left", offset: "34px", edge: false },
      { side: "left", offset: "calc(34px + 10ch)", edge: true },
      null,
      { side: "right", offset: "9ch", edge: true },
      { side: "right", offset: "0px", edge: false },
    ]);
  });

  it("freezes nothing when no column would be left to scroll", () => {
    const layout = stickyLayout(widths, 3, 2, null);
    expect(layout.columns.every((c) => c === null)).toBe(true);
    expect(layout.check).toBeNull();
  });

  it("counts leading label columns and trailing summary columns", () => {
    const kinds = ["text", "text", "number", "text", "percent"].map((kind) => ({ kind }));
    expect(leadingTextColumns(kinds)).toBe(2);
    expect(leadingTextColumns([{ kind: "text" }])).toBe(0);
    const keys = ["dim", "b0:c", "lt:p", "lt:c", "ltr:c"];
    expect(trailingRun(keys, (k) => k.startsWith("lt"))).toBe(3);
  });
});
