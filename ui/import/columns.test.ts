import { describe, expect, it } from "vitest";
import { detectHeader, mapColumns, normalizeHeader } from "./columns";

describe("normalizeHeader", () => {
  it.each([
    ["Lot No.", "lotno"],
    ["재고 수량(KG)", "재고수량kg"],
    [" Item_Name [A/B]\\:#*-\t", "itemnameab"],
    [null, ""],
    [undefined, ""],
    [12.5, "125"],
  ])("%j → %j", (value, expected) => {
    expect(normalizeHeader(value)).toBe(expected);
  });
});

describe("mapColumns", () => {
  it.each([
    {
      name: "every field but item code",
      header: ["Lot", "품명", "창고", "수량", "단위", "금액"],
      mapping: { lot: 0, itemName: 1, warehouse: 2, qty: 3, unit: 4, amount: 5, itemCode: -1 },
      score: 10,
    },
    {
      name: "WH is an exact warehouse alias",
      header: ["품번", "품명", "Lot No.", "WH", "재고 수량"],
      mapping: { itemCode: 0, itemName: 1, lot: 2, warehouse: 3, qty: 4, unit: -1, amount: -1 },
      score: 9,
    },
    {
      name: "alias order beats column order",
      header: ["수량", "재고수량", "품명"],
      mapping: { qty: 1, itemName: 2 },
    },
    {
      name: "partial pass: 품명(규격) is the item name, 재고금액 never the quantity",
      header: ["품명(규격)", "재고금액", "로트"],
      mapping: { itemName: 0, amount: 1, lot: 2, qty: -1 },
    },
    {
      name: "제품코드명 goes to the item code, whose partial pass runs first",
      header: ["제품코드명"],
      mapping: { itemCode: 0, itemName: -1 },
    },
    {
      name: "창고코드 alone becomes the item code",
      header: ["창고코드"],
      mapping: { itemCode: 0, warehouse: -1 },
    },
    {
      name: "창고코드 stays unassigned once the item code has a column",
      header: ["품번", "창고코드"],
      mapping: { itemCode: 0, warehouse: -1 },
    },
    {
      name: "two columns headed 수량: only the left one is taken",
      header: ["수량", "수량"],
      mapping: { qty: 0, amount: -1, unit: -1 },
    },
    {
      name: "단가 alone matches nothing",
      header: ["단가"],
      mapping: { qty: -1, amount: -1 },
      score: 0,
    },
    {
      name: "a unit price left of the quantity does not take the quantity column",
      header: ["품명", "재고단가", "재고량(kg)"],
      mapping: { itemName: 0, qty: 2, amount: -1 },
    },
    {
      name: "wh is too short for the partial pass",
      header: ["whcode", "품명"],
      mapping: { warehouse: -1, itemCode: 0 },
    },
  ])("$name", ({ header, mapping, score }) => {
    const result = mapColumns(header);
    expect(result.mapping).toMatchObject(mapping);
    if (score !== undefined) expect(result.score).toBe(score);
  });

  it("never assigns one column to two fields", () => {
    const { mapping } = mapColumns(["재고수량 금액", "item", "lot no", "description"]);
    const used = Object.values(mapping).filter((c) => c >= 0);
    expect(new Set(used).size).toBe(used.length);
  });
});

describe("detectHeader", () => {
  const header = ["품명", "Lot", "창고", "수량"];

  it("finds a header below a title, a date line and a blank row", () => {
    const grid = [["재고 현황"], ["2025-03-31"], [], header, ["원료A", "L1", "1창고", 5]];
    expect(detectHeader(grid)).toEqual({
      headerRow: 3,
      mapping: { itemName: 0, lot: 1, warehouse: 2, qty: 3, itemCode: -1, unit: -1, amount: -1 },
    });
  });

  it("takes the first of two equally good rows", () => {
    expect(detectHeader([["x"], header, header]).headerRow).toBe(1);
  });

  it("looks at the first 30 rows only", () => {
    const grid = [...Array.from({ length: 30 }, () => ["", "수량"]), header];
    expect(detectHeader(grid).headerRow).toBe(0);
  });

  it("gives row 0 and no columns for an empty grid", () => {
    expect(detectHeader([])).toEqual({
      headerRow: 0,
      mapping: { itemName: -1, lot: -1, warehouse: -1, qty: -1, itemCode: -1, unit: -1, amount: -1 },
    });
  });
});
