import { describe, expect, it } from "vitest";
import { readStockFile } from "../import";
import { uploadTemplateBytes } from "./uploadTemplate";

describe("uploadTemplateBytes", () => {
  it("writes a template that the upload itself reads, Lots kept as text", () => {
    const read = readStockFile("재고_업로드_양식.xlsx", uploadTemplateBytes());
    expect(read.sheetNames).toEqual(["재고"]);
    expect(read.grids["재고"]).toEqual([
      ["품번", "품명", "창고", "Lot", "재고수량", "단위", "금액"],
      ["RM0001", "원료A", "1창고", "260525003", 1200, "kg", 3600000],
      ["RM0002", "원료B", "2창고", "261102001", 350.5, "kg", 980000],
    ]);
  });
});
