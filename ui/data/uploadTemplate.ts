import { appendSheet, newWorkbook, setColumnWidths, sheetFromRows, writeXlsx } from "../spreadsheet";

export const TEMPLATE_FILE_NAME = "재고_업로드_양식.xlsx";

/** The empty upload template: the header and two example lines, Lots kept as text. */
export function uploadTemplateBytes(): Uint8Array {
  const sheet = sheetFromRows([
    ["품번", "품명", "창고", "Lot", "재고수량", "단위", "금액"],
    ["RM0001", "원료A", "1창고", "260525003", 1200, "kg", 3600000],
    ["RM0002", "원료B", "2창고", "261102001", 350.5, "kg", 980000],
  ]);
  setColumnWidths(sheet, [10, 20, 10, 12, 10, 6, 12]);
  const book = newWorkbook();
  appendSheet(book, sheet, "재고");
  return writeXlsx(book);
}
