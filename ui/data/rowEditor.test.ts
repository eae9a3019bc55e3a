import { describe, expect, it } from "vitest";
import type { StockRow } from "../core";
import {
  AMOUNT_ERROR,
  BLANK_ITEM_WARNING,
  EMPTY_FORM,
  LOT_DATE_WARNING,
  QTY_ERROR,
  checkRowForm,
  formFromRow,
  rowEditorTitle,
  rowSuggestions,
  uploadedLineText,
  type RowForm,
} from "./rowEditor";

const ROWS: StockRow[] = [
  { itemName: "원료 A", warehouse: "1창고", lot: "250101001", qty: 10, uid: "o0", src: 5 },
  { itemName: "원료 A", warehouse: "1창고", lot: "250301002", qty: 1234.5, uid: "o1", src: 6 },
  { itemName: "원료 B", warehouse: "(창고 미지정)", lot: "LOT없음", qty: 3, uid: "a1" },
];

const DUPLICATE_OF_O1 = "같은 품명·창고·Lot 행이 이미 있습니다 (수량 1,234.5 kg). 그 행의 수량을 수정하세요.";

const form = (fields: Partial<RowForm>): RowForm => ({
  ...EMPTY_FORM,
  itemName: "원료 C",
  warehouse: "1창고",
  lot: "250101001",
  qty: "1",
  ...fields,
});

describe("building and checking a line from the form", () => {
  it.each<[string, Partial<RowForm>, string | null, Partial<StockRow>, string[], string[]]>([
    ["grouped quantity", { qty: "1,234.5" }, null, { qty: 1234.5 }, [], []],
    ["accounting negative", { qty: "(100)" }, null, { qty: -100 }, [], []],
    ["a lone minus", { qty: "-" }, null, { qty: 0 }, [QTY_ERROR], []],
    ["no quantity", { qty: "" }, null, { qty: 0 }, [QTY_ERROR], []],
    ["an amount of blanks", { amount: "   " }, null, { amount: undefined }, [], []],
    ["a readable amount", { amount: " 2,000 " }, null, { amount: 2000 }, [], []],
    ["a mistyped amount", { amount: "12a" }, null, { amount: undefined }, [AMOUNT_ERROR], []],
    [
      "another line's item, warehouse and Lot",
      { itemName: " 원료 A", lot: "250301002 " },
      "o0",
      { itemName: "원료 A", lot: "250301002" },
      [DUPLICATE_OF_O1],
      [],
    ],
    ["the edited line itself", { itemName: "원료 A", lot: "250301002" }, "o1", {}, [], []],
    [
      "blank warehouse and Lot take their placeholders first",
      { itemName: "원료 B", warehouse: " ", lot: "" },
      null,
      { warehouse: "(창고 미지정)", lot: "LOT없음" },
      ["같은 품명·창고·Lot 행이 이미 있습니다 (수량 3 kg). 그 행의 수량을 수정하세요."],
      [],
    ],
    ["the no-Lot text", { lot: "LOT없음" }, null, { lot: "LOT없음" }, [], []],
    ["a Lot without a date", { lot: "IMP-A23" }, null, { lot: "IMP-A23" }, [], [LOT_DATE_WARNING]],
    ["an empty item name", { itemName: "  " }, null, { itemName: "" }, [], [BLANK_ITEM_WARNING]],
    [
      "every error at once, in order",
      { qty: "x", amount: "y", itemName: "원료 A", lot: "250301002" },
      null,
      {},
      [QTY_ERROR, AMOUNT_ERROR, DUPLICATE_OF_O1],
      [],
    ],
  ])("%s", (_, fields, editedUid, line, errors, warnings) => {
    const check = checkRowForm(form(fields), ROWS, editedUid, 2);
    const { amount, ...rest } = line;
    expect(check.line).toMatchObject(rest);
    if ("amount" in line) expect(check.line.amount).toBe(amount);
    expect(check.errors).toEqual(errors);
    expect(check.warnings).toEqual(warnings);
  });

  it("keeps optional texts only when given, and starts an edit from the stored kilograms", () => {
    const row: StockRow = {
      itemName: "원료 D",
      warehouse: "2창고",
      lot: "L",
      qty: 0.0000001,
      amount: 1e21,
      uid: "o4",
    };
    const start = formFromRow(row);
    expect(start).toEqual({
      ...form({}),
      itemName: "원료 D",
      warehouse: "2창고",
      lot: "L",
      qty: "0.0000001",
      amount: "1000000000000000000000",
    });
    expect(checkRowForm({ ...start, itemCode: " ", unit: " KG " }, [], "o4", 2).line).toEqual({
      itemName: "원료 D",
      warehouse: "2창고",
      lot: "L",
      qty: 0.0000001,
      unit: "KG",
      amount: 1e21,
    });
  });
});

describe("the editor's texts and suggestions", () => {
  it("titles the dialog with the month's two digits", () => {
    expect(rowEditorTitle("2025-03", false)).toBe("행 추가 (2025년 03월)");
    expect(rowEditorTitle("2025-03", true)).toBe("행 수정");
  });

  it("describes the uploaded values", () => {
    expect(uploadedLineText(ROWS[1], 2)).toBe(
      "업로드 원본 (엑셀 6행): 원료 A / 1창고 / 250301002 / 수량 1,234.5 kg",
    );
    expect(uploadedLineText({ ...ROWS[0], itemName: "", src: undefined }, 0)).toBe(
      "업로드 원본: (품명 빈칸) / 1창고 / 250101001 / 수량 10 kg",
    );
  });

  it("offers distinct non-empty names and warehouses in Korean order", () => {
    const rows = [
      ...ROWS,
      { ...ROWS[0], itemName: "", warehouse: "가창고" },
      { ...ROWS[0], itemName: "Resin" },
    ];
    expect(rowSuggestions(rows)).toEqual({
      itemNames: ["Resin", "원료 A", "원료 B"].sort(new Intl.Collator("ko").compare),
      warehouses: ["(창고 미지정)", "1창고", "가창고"].sort(new Intl.Collator("ko").compare),
    });
  });
});
