import { describe, expect, it } from "vitest";
import { assignUids } from "../core";
import { rowsOfTuples, rowToTuple, tupleToRow } from "./rows";

describe("row tuples", () => {
  it.each([
    [
      "every field",
      ["C-1", "원료 A", "250101-01", "본사창고", 12.5, "KG", 3000, 7],
      {
        itemCode: "C-1",
        itemName: "원료 A",
        lot: "250101-01",
        warehouse: "본사창고",
        qty: 12.5,
        unit: "KG",
        amount: 3000,
        src: 7,
      },
    ],
    [
      "empty texts and nulls read as absent",
      ["", "원료 B", "", "창고", 1, "", null, null],
      { itemName: "원료 B", lot: "", warehouse: "창고", qty: 1 },
    ],
    [
      "an amount of 0 survives",
      [null, "원료 C", "L", "W", 0, null, 0, null],
      { itemName: "원료 C", lot: "L", warehouse: "W", qty: 0, amount: 0 },
    ],
  ])("reads %s", (_, tuple, expected) => {
    expect(tupleToRow(tuple)).toStrictEqual(expected);
  });

  it("writes exactly 8 positions without the uid and reads back the same row", () => {
    const full = {
      itemCode: "C-1",
      itemName: "원료",
      lot: "L",
      warehouse: "W",
      qty: 2,
      unit: "KG",
      amount: 0,
      src: 3,
    };
    expect(rowToTuple({ ...full, uid: "o4" })).toEqual(["C-1", "원료", "L", "W", 2, "KG", 0, 3]);
    expect(rowToTuple({ itemName: "원료", lot: "L", warehouse: "W", qty: 2, uid: "a1" })).toEqual([
      null,
      "원료",
      "L",
      "W",
      2,
      null,
      null,
      null,
    ]);
    expect(tupleToRow(rowToTuple({ ...full, uid: "o4" }))).toStrictEqual(full);
  });
});

describe("a month's rows from its tuples", () => {
  it("numbers the lines by position exactly as a fresh numbering would, whatever month came before", () => {
    const march = [
      ["C-1", "원료 A", "L1", "W", 1, null, null, 2],
      [null, "원료 B", "L2", "W", 2, null, 5, 3],
    ];
    const april = [[null, "원료 B", "L2", "W", 3, null, null, null]];
    rowsOfTuples(march);
    for (const tuples of [april, march])
      expect(rowsOfTuples(tuples)).toStrictEqual(assignUids(tuples.map(tupleToRow)));
  });
});
