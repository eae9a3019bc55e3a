import { describe, expect, it } from "vitest";
import { fitWidthCh, headerLabelParts, textWidthCh } from "./columnFit";
import { leadingTextColumns, stickyLayout, trailingRun } from "./stickyColumns";

describe("column widths from their content", () => {
  it.each([
    ["1,234.5", 7],
    ["원료1창고", 1 + 4 * 1.8],
    ["▲1,572.88", 9],
    ["", 0],
  ])("measures %j as %d ch", (text, width) => {
    expect(textWidthCh(text)).toBeCloseTo(width);
  });

  it("breaks header labels at spaces and before brackets", () => {
    expect(headerLabelParts("재고기간(개월)")).toEqual(["재고기간", "(개월)"]);
    expect(headerLabelParts("당월 수량(kg)")).toEqual(["당월", "수량", "(kg)"]);
  });

  it.each([
    { name: "figures narrower than the header", label: "증감", texts: ["▲0.4", "-"], width: 4 },
    { name: "figures wider than the header", label: "당월", texts: ["12,954.21", "3,500"], width: 9 },
    { name: "a long header part", label: "재고기간(개월)", texts: ["35"], width: 8 },
    { name: "a text longer than the column may grow", label: "품명", texts: ["가".repeat(40)], width: 24 },
    { name: "an empty column", label: "", texts: [], width: 3 },
  ])("fits $name", ({ label, texts, width }) => {
    expect(fitWidthCh({ label, maxCh: 24 }, texts)).toBe(width);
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
