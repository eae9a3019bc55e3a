import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchChromium } from "./chromium";

const STOCK_XLSX = fileURLToPath(new URL("../../ui/import/fixtures/stock.xlsx", import.meta.url));

// Reading a workbook in the worker takes a while on a busy machine; the default one second is too short.
const poll = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 30_000 });

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchChromium();
  const context = await browser.newContext({ locale: "ko-KR", timezoneId: "Asia/Seoul" });
  page = await context.newPage();
  page.on("dialog", (dialog) => void dialog.accept());
  await page.goto(inject("previewUrl"));
});

afterAll(async () => {
  await browser?.close();
});

async function lotsInDetailList(): Promise<string[]> {
  const table = page.locator(".detail-page table").first();
  const headers = await table.locator("thead th").allInnerTexts();
  const lotAt = headers.findIndex((h) => h.replace(/[ ↑↓⇅]/g, "") === "Lot");
  expect(lotAt).toBeGreaterThan(-1);
  const cells = await table
    .locator(`tbody tr`)
    .evaluateAll(
      (rows, at) =>
        rows.map((r) => r.querySelectorAll("th, td")[at]?.textContent ?? "").filter((t) => t !== ""),
      lotAt,
    );
  return cells.sort();
}

describe("the monthly job in the browser preview", () => {
  it("uploads a workbook, checks the preview and saves the month", async () => {
    await page.getByLabel("업로드할 달").fill("2025-03");
    await page.getByTestId("stock-file-input").setInputFiles(STOCK_XLSX);
    await poll(() => page.getByRole("heading", { name: /업로드 확인: stock\.xlsx/ }).count()).toBe(1);

    // A wrong header row shows other first lines; putting it back restores the detected one.
    const headerRow = page.getByLabel("제목(헤더) 행 번호");
    await headerRow.fill("2");
    await expect
      .poll(() => page.getByTestId("source-preview").locator("tbody tr td").first().innerText())
      .toBe("3");
    await headerRow.fill("4");
    await expect
      .poll(() => page.getByTestId("source-preview").locator("tbody tr td").first().innerText())
      .toBe("5");

    // The line of quantity 0 is excluded until it is taken in by hand.
    const include = page.getByLabel("13행 포함");
    await include.check();
    await poll(() => page.getByText("포함으로 바꾼 행 1건은 반영됩니다.").count()).toBe(1);

    await page.getByRole("button", { name: "2025년 3월 저장" }).click();
    await expect
      .poll(() => page.getByText(/2025년 3월 재고 \d+건을 저장했습니다/).count())
      .toBeGreaterThan(0);
    const monthSelect = page
      .locator("select")
      .filter({ has: page.locator("option", { hasText: "2025년 3월" }) });
    await poll(() => monthSelect.first().inputValue()).toBe("2025-03");
  });

  it("drills from a status figure to exactly the Lots behind it", async () => {
    await page.getByRole("button", { name: "재고 현황" }).first().click();
    const table = page.locator(".status-page table").first();
    const headers = await table.locator("thead th").allInnerTexts();
    const totalAt = headers.findIndex((h) => h.startsWith("합계"));
    const row = table.locator("tbody tr", { hasText: "1창고" });
    const figure = row.locator("td").nth(totalAt);
    expect(await figure.innerText()).toBe("1,850.5");
    await figure.click();
    await poll(() => page.getByTestId("detail-info").innerText()).toContain("재고 현황에서 이동");
    expect(await lotsInDetailList()).toEqual(["240612002", "250105001"]);
  });

  it("re-ages a Lot when its receipt date is set by hand", async () => {
    await page.locator(".detail-page table tbody tr", { hasText: "240612002" }).first().click();
    await poll(() => page.getByTestId("lot-bucket").innerText()).toBe("1년 이하");
    await page.getByLabel("입고일 직접 지정").fill("2023-01-01");
    await page.getByRole("button", { name: "적용" }).click();
    await poll(() => page.getByTestId("lot-bucket").innerText()).toBe("2년 이상");
    await poll(() => page.getByTestId("lot-facts").innerText()).toContain("2023-01-01 (직접 지정)");
  });
});
