import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import * as XLSX from "@e965/xlsx";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { LotRecord, SnapshotMeta, StockRow, StockSnapshot } from "../../ui/core";
import { createMemoryBridge, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

const poll = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 30_000 });

function month(m: string, rows: Omit<StockRow, "uid">[]): StockSnapshot {
  return {
    month: m,
    baseDate: `${m}-28`,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${m}-28T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    rows: rows.map((r, i) => ({ ...r, uid: `${m}-${i}` })),
    importReport: null,
    edits: null,
  };
}

const line = (itemName: string, lot: string, warehouse: string, qty: number) => ({
  itemName,
  lot,
  warehouse,
  qty,
});
// 원료 A planned use and unchanged; 원료 B planned scrap and reduced; 원료 C long-term without plan;
// 원료 D in the normal bucket.
const FEB = [
  line("원료 A", "230105-01", "1창고", 1200),
  line("원료 A", "230105-01", "2창고", 300),
  line("원료 B", "230301-02", "1창고", 500),
  line("원료 C", "230401-03", "1창고", 200),
];
const MAR = [
  ...FEB.slice(0, 2),
  line("원료 B", "230301-02", "1창고", 400),
  FEB[3],
  line("원료 D", "250101-07", "1창고", 80),
];

const record = (itemName: string, lot: string, status: string): LotRecord => ({
  key: `${itemName}\u241F${lot}`,
  itemName,
  lot,
  status,
  updatedAt: "2025-02-01T00:00:00.000Z",
});

async function dataDirectory(): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of [month("2025-02", FEB), month("2025-03", MAR)])
    index = await saveSnapshot(bridge, m, index);
  const meta = Object.fromEntries(
    [record("원료 A", "230105-01", "use"), record("원료 B", "230301-02", "scrap")].map((r) => [r.key, r]),
  );
  bridge.files.set("lots.json", JSON.stringify({ meta, history: [], batches: [] }));
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

let browser: Browser;
let page: Page;
const work = mkdtempSync(join(tmpdir(), "plan-e2e-"));

beforeAll(async () => {
  browser = await launchChromium();
  const context = await browser.newContext({
    locale: "ko-KR",
    timezoneId: "Asia/Seoul",
    acceptDownloads: true,
  });
  await context.addInitScript(
    (seed: Record<string, string>) => {
      if (sessionStorage.getItem("seeded") !== null) return;
      sessionStorage.setItem("seeded", "1");
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    },
    await dataDirectory(),
  );
  page = await context.newPage();
  page.on("dialog", (dialog) => void dialog.accept());
  await page.goto(inject("previewUrl"));
});

afterAll(async () => {
  await browser?.close();
});

const nav = (label: string) =>
  page.getByRole("navigation", { name: "페이지" }).getByRole("button", { name: new RegExp(`^${label}`) });
const tab = (label: string) => page.getByRole("tab", { name: label });

async function detailLots(): Promise<string[]> {
  const table = page.locator(".detail-page table").first();
  await poll(() => table.locator("tbody tr").count()).toBeGreaterThan(0);
  const headers = await table.locator("thead th").allInnerTexts();
  const at = headers.findIndex((h) => h.replace(/[ ↑↓⇅]/g, "") === "Lot");
  const lots = await table
    .locator("tbody tr")
    .evaluateAll((rows, i) => rows.map((r) => r.querySelectorAll("th, td")[i]?.textContent ?? ""), at);
  return lots.sort();
}

const pills = () => page.locator(".plan-bulk .bulk-pills .pill").allInnerTexts();

describe("the plan page in the browser preview", () => {
  it("opens exactly the Lots behind a legend chip and a no-change cell", async () => {
    await nav("처리 계획").click();
    await page.locator('.plan-page .plan-chip[data-status="__none__"]').click();
    expect(await detailLots()).toEqual(["230401-03"]);

    await nav("처리 계획").click();
    await tab("이행 점검").click();
    const useLine = page.locator(".plan-check table tbody tr", { hasText: "사용" });
    await useLine.locator("td.cell-link").click();
    expect(await detailLots()).toEqual(["230105-01", "230105-01"]);
  });

  it("exports the form, takes it back filled, applies it and undoes it", async () => {
    await nav("처리 계획").click();
    await tab("일괄 입력").click();
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByRole("button", { name: "의견 요청 양식 내보내기" }).click(),
    ]);
    expect(download.suggestedFilename()).toMatch(/^장기재고_의견요청_2025-03_\d{8}_\d{4}\.xlsx$/);
    const formPath = join(work, "form.xlsx");
    await download.saveAs(formPath);

    const book = XLSX.read(readFileSync(formPath));
    expect(book.SheetNames).toEqual(["의견 요청", "작성 방법"]);
    const rows = XLSX.utils.sheet_to_json<(string | number)[]>(book.Sheets["의견 요청"], { header: 1 });
    expect(rows.slice(1).map((r) => r[1])).toEqual(["230105-01", "230301-02", "230401-03"]);
    rows[1][6] = "폐기";
    rows[2][6] = "사용";
    rows[3][6] = "검토";
    rows.push(
      ["원료 C", "230401-03", "", "", "", "", "폐기"],
      ["원료 D", "250101-07", "", "", "", "", "보류"],
    );
    const filled = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(filled, XLSX.utils.aoa_to_sheet(rows), "의견 요청");
    const filledPath = join(work, "filled.xlsx");
    writeFileSync(filledPath, XLSX.write(filled, { type: "buffer", bookType: "xlsx" }));

    await page.locator(".plan-bulk input[type=file]").setInputFiles(filledPath);
    await poll(pills).toEqual(["적용 3건", "변경 없음 1건", "확인 필요 1건"]);
    await expect
      .poll(() => page.locator(".plan-bulk tr[data-row='4'] .bulk-note").innerText())
      .toBe("아래 5행에 같은 Lot이 있어 그 행을 적용");
    expect(await page.locator(".plan-bulk tr[data-row='6'] .bulk-note").innerText()).toContain(
      "'보류'는 처리 계획",
    );
    expect(await nav("처리 계획").locator(".badge").innerText()).toBe("1");

    await page.getByRole("button", { name: "3건 적용" }).click();
    await poll(pills).toEqual(["적용 0건", "변경 없음 4건", "확인 필요 1건"]);
    expect(await page.getByRole("button", { name: "0건 적용" }).isDisabled()).toBe(true);
    expect(await nav("처리 계획").locator(".badge").count()).toBe(0);

    await tab("현황").click();
    await page.locator('.plan-page .plan-chip[data-status="scrap"]').click();
    expect(await detailLots()).toEqual(["230105-01", "230105-01", "230401-03"]);
    await page.locator(".detail-page table tbody tr", { hasText: "230401-03" }).first().click();
    await poll(() => page.locator(".drawer ul.history").innerText()).toContain(
      "일괄 입력 (3월) 처리 계획 변경: 미지정 → 폐기",
    );
    await page.keyboard.press("Escape");

    await nav("처리 계획").click();
    await tab("일괄 입력").click();
    await page.getByRole("button", { name: "방금 적용한 것 되돌리기" }).click();
    await poll(pills).toEqual(["적용 3건", "변경 없음 1건", "확인 필요 1건"]);
    expect(await nav("처리 계획").locator(".badge").innerText()).toBe("1");
  });

  it("loads the same table from a pasted HTML table", async () => {
    await page.getByRole("button", { name: "새로 붙여넣기" }).click();
    const html =
      "<table><tr><td>품명</td><td>Lot</td><td>처리 계획</td></tr>" +
      "<tr><td>원료 A</td><td>230105-01</td><td>폐기</td></tr>" +
      "<tr><td>원료 D</td><td>250101-07</td><td>보류</td></tr></table>";
    await page.locator(".plan-bulk textarea").evaluate((area, content) => {
      const data = new DataTransfer();
      data.setData("text/html", content);
      data.setData("text/plain", "품명\tLot\t처리 계획");
      area.dispatchEvent(
        new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
      );
    }, html);
    await poll(pills).toEqual(["적용 1건", "변경 없음 0건", "확인 필요 1건"]);
    expect(await page.locator(".plan-bulk h4").innerText()).toContain("붙여넣기 · 3행, 제목 1행");
  });
});
