import { readFileSync } from "node:fs";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { SnapshotMeta, StockRow, StockSnapshot } from "../../ui/core";
import { readWorkbookBytes, sheetToGrid } from "../../ui/spreadsheet";
import { createMemoryBridge, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

function month(m: string, baseDate: string, rows: Omit<StockRow, "uid">[]): StockSnapshot {
  return {
    month: m,
    baseDate,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${baseDate}T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    rows: rows.map((r, i) => ({ ...r, uid: `o${i}` })),
    importReport: null,
    edits: null,
  };
}

// February and March: A's 240801-01 and C's 240815-06 age from normal into long-term, A's 230101-02 falls,
// B's 240101-03 only changes warehouse and B's 240201-04 is used up.
const FEB = month("2025-02", "2025-02-28", [
  { itemName: "원료 A", lot: "240801-01", warehouse: "1창고", qty: 300 },
  { itemName: "원료 A", lot: "230101-02", warehouse: "1창고", qty: 500 },
  { itemName: "원료 B", lot: "240101-03", warehouse: "1창고", qty: 200 },
  { itemName: "원료 B", lot: "240201-04", warehouse: "2창고", qty: 100 },
  { itemName: "원료 C", lot: "240815-06", warehouse: "2창고", qty: 120 },
]);
const MAR = month("2025-03", "2025-03-31", [
  { itemName: "원료 A", lot: "240801-01", warehouse: "1창고", qty: 300 },
  { itemName: "원료 A", lot: "230101-02", warehouse: "1창고", qty: 450 },
  { itemName: "원료 B", lot: "240101-03", warehouse: "2창고", qty: 200 },
  { itemName: "원료 C", lot: "240815-06", warehouse: "2창고", qty: 120 },
]);

async function dataDirectory(months: StockSnapshot[]): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of months) index = await saveSnapshot(bridge, m, index);
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchChromium();
  const context = await browser.newContext({ locale: "ko-KR", acceptDownloads: true });
  await context.addInitScript(
    (seed: Record<string, string>) => {
      if (sessionStorage.getItem("seeded") !== null) return;
      sessionStorage.setItem("seeded", "1");
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    },
    await dataDirectory([FEB, MAR]),
  );
  page = await context.newPage();
  await page.goto(inject("previewUrl"));
  await page
    .getByRole("navigation", { name: "페이지" })
    .getByRole("button", { name: /^장기재고 증감/ })
    .click();
  await page.locator(".change-page .table-card").first().waitFor();
});

afterAll(async () => {
  await browser?.close();
});

/** The cell of a table row under the header that starts with the given text. */
async function cellUnder(table: ReturnType<Page["locator"]>, rowText: string, header: string) {
  const headers = await table.locator("thead th").allInnerTexts();
  const at = headers.findIndex((h) => h.startsWith(header));
  expect(at, header).toBeGreaterThan(-1);
  return table.locator("tbody tr", { hasText: rowText }).locator("td").nth(at);
}

const summaryTable = () => page.locator(".change-page .table-card table").first();
const sheetItem = (name: string) => page.locator(".sheet-table tr.item-line", { hasText: name });

describe("the change page in the browser preview", () => {
  it("opens the new-entry sheet with only the clicked item expanded", async () => {
    const figure = await cellUnder(summaryTable(), "원료 A", "+ 신규 진입");
    expect(await figure.innerText()).toBe("▲300");
    await figure.click();
    await expect.poll(() => sheetItem("원료 A").getAttribute("aria-expanded")).toBe("true");
    expect(await sheetItem("원료 C").getAttribute("aria-expanded")).toBe("false");
    expect(await page.locator(".sheet-table tr.lot-line").allInnerTexts()).toHaveLength(1);
    expect(await page.getByTestId("sheet-total").innerText()).toBe("▲420");
  });

  it("sets a Lot's plan in the sheet and shows it in the Lot panel", async () => {
    await page.getByLabel("240801-01 처리 계획").selectOption({ label: "폐기" });
    await page.locator(".sheet-table tr.lot-line", { hasText: "240801-01" }).locator("td").first().click();
    const panel = page.locator(".drawer");
    await expect.poll(() => panel.getByLabel("처리 계획").inputValue()).toBe("scrap");
    await panel.getByRole("button", { name: "닫기" }).click();
    expect(await page.getByLabel("240801-01 처리 계획").inputValue()).toBe("scrap");
  });

  it("lists the Lot that only changed warehouse under the transfer card", async () => {
    await page.locator('[data-card="transfer"]').click();
    const table = page.locator(".change-page .table-card table").first();
    await expect.poll(() => table.locator("tbody tr").allInnerTexts()).toHaveLength(1);
    expect(await (await cellUnder(table, "240101-03", "창고 이동량")).innerText()).toBe("200");
    expect(await (await cellUnder(table, "240101-03", "수량 증감")).innerText()).toBe("-");
  });

  it("opens the detail list behind an item's current long-term figure with the same total", async () => {
    await page.locator('[data-card="curBase"]').click();
    const figure = await cellUnder(summaryTable(), "원료 A", "당월 장기");
    const clicked = await figure.innerText();
    expect(clicked).toBe("750");
    await figure.click();
    await expect.poll(() => page.getByTestId("detail-info").innerText()).toContain("장기재고 증감에서 이동");
    const detail = page.locator(".detail-page table").first();
    const headers = await detail.locator("thead th").allInnerTexts();
    const at = headers.findIndex((h) => h.startsWith("당월 장기재고(kg)"));
    expect(at).toBeGreaterThan(-1);
    expect(await detail.locator("tfoot tr td, tfoot tr th").nth(at).innerText()).toBe(clicked);
    await page.getByRole("button", { name: /장기재고 증감으로 돌아가기/ }).click();
  });

  it("saves the whole page, filtered, as one workbook of eight sheets", async () => {
    await page.getByPlaceholder("품명/품번/Lot 검색").fill("원료 A");
    await expect.poll(() => page.getByText("필터 적용 중 — 카드 숫자와").count()).toBe(1);
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByRole("button", { name: "⬇ 엑셀 (전체)" }).click(),
    ]);
    expect(download.suggestedFilename()).toMatch(/^장기재고증감_2025-03_\d{8}_\d{4}\.xlsx$/);
    const book = readWorkbookBytes(new Uint8Array(readFileSync(await download.path())));
    expect(book.SheetNames).toEqual([
      "품목별 장기재고 증감",
      "신규 장기 진입",
      "기존 Lot 증가",
      "수량 감소",
      "소진",
      "창고 이동",
      "구간별 흐름",
      "구간 이동 매트릭스",
    ]);
    const grid = (name: string) => sheetToGrid(book.Sheets[name]).map((r) => r.map((c) => String(c ?? "")));
    const summary = grid("품목별 장기재고 증감");
    expect(summary.map((r) => r[0])).toEqual(["품명", "원료 A", "합계 (1개 품목)"]);
    expect(summary[1].slice(1)).toEqual(["500", "300", "0", "-50", "0", "750", "250"]);
    expect(
      grid("신규 장기 진입")
        .slice(1, -1)
        .map((r) => r[1]),
    ).toEqual(["240801-01"]);
    expect(grid("수량 감소")[1].slice(0, 2)).toEqual(["원료 A", "230101-02"]);
    expect(grid("창고 이동")).toHaveLength(1);
  });
});
