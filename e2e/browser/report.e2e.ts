import * as XLSX from "@e965/xlsx";
import { readFile } from "node:fs/promises";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchChromium } from "./chromium";
import { reportSeed } from "./reportSeed";

let browser: Browser;

beforeAll(async () => {
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
});

/** A fresh context with the two seeded months, opened on the report page. */
async function openReport(permissions: string[]): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({
    locale: "ko-KR",
    timezoneId: "Asia/Seoul",
    acceptDownloads: true,
  });
  await context.grantPermissions(permissions, { origin: inject("previewUrl") });
  const page = await context.newPage();
  await page.goto(inject("previewUrl"));
  await page.evaluate((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, reportSeed());
  await page.reload();
  await page.getByRole("button", { name: "보고 자료" }).first().click();
  await page.locator(".report-page").waitFor();
  return { context, page };
}

const firstCard = (page: Page) => page.locator(".report-card").first();

describe("report page in the browser preview", () => {
  it("copies the first table as a sharp PNG with red negative figures", async () => {
    const { context, page } = await openReport(["clipboard-read", "clipboard-write"]);
    const card = firstCard(page);
    const bodyRows = await card.locator("tbody tr").count();
    const lines = 3; // "▷ 검토 사항", "- 폐기 품목", one scrap item
    await card.getByRole("button", { name: "이미지 복사" }).click();
    await page.getByText("이미지를 복사했습니다. 메일·보고서에 Ctrl+V로 붙여넣으세요.").waitFor();

    const image = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const blob = await item.getType("image/png");
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext("2d") as OffscreenCanvasRenderingContext2D;
      ctx.drawImage(bitmap, 0, 0);
      const data = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let red = 0;
      for (let i = 0; i < data.length; i += 4)
        if (data[i] === 0xb9 && data[i + 1] === 0x1c && data[i + 2] === 0x1c) red++;
      return { types: item.types, width: bitmap.width, height: bitmap.height, red };
    });
    expect(image.types).toEqual(["image/png"]);
    expect(image.height).toBe(2 * (40 + 26 * (bodyRows + 1) + 10 + 21 * lines + 14));
    expect(image.width % 2).toBe(0);
    const tableWidth = await card.locator("table").evaluate((t) => t.getBoundingClientRect().width);
    expect(image.width).toBeGreaterThan(tableWidth);
    expect(image.red).toBeGreaterThan(0);
    await context.close();
  });

  it("saves the PNG as a file when the clipboard refuses images", async () => {
    const { context, page } = await openReport([]);
    const download = page.waitForEvent("download");
    await firstCard(page).getByRole("button", { name: "이미지 복사" }).click();
    expect((await download).suggestedFilename()).toBe("사용구분별현황_2025-03.png");
    await page.getByText("클립보드를 쓸 수 없어 PNG 파일로 저장했습니다.").waitFor();
    await context.close();
  });

  it("copies the shown table and the text lines, keeps a comment and saves the workbook", async () => {
    const { context, page } = await openReport(["clipboard-read", "clipboard-write"]);
    // No plan change is recorded yet, so February is split by today's plans, and the page says so.
    await page
      .getByText("※ 2월은 처리 계획 기록이 없는 달이라(프로그램 사용 전)", { exact: false })
      .waitFor();
    const card = firstCard(page);
    await card.getByRole("button", { name: "표 복사" }).click();
    await page.getByText("표를 복사했습니다. 엑셀·워드에 Ctrl+V로 붙여넣으세요.").waitFor();
    const tsv = (await page.evaluate(() => navigator.clipboard.readText())).split("\r\n");
    expect(tsv[0]).toBe("사용구분\t구간구분\t2월말\t3월말\t차이");
    expect(tsv).toContain("폐기\t2년 이상\t5\t1\t-4");
    expect(await card.locator("td.neg").allInnerTexts()).toEqual(["-4", "-4", "-2"]);

    await card.getByRole("button", { name: "문구 복사" }).click();
    await page.getByText("문구를 복사했습니다.").waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(
      "▷ 검토 사항\n- 폐기 품목\n  ㄴ 포도당 1,001KG",
    );

    const usage = page.locator(".report-card").nth(1);
    await expect
      .poll(() => usage.getByText("품목군이 없는 품명 1개는 품명으로 표시했습니다.").count())
      .toBe(1);
    const comment = usage.getByPlaceholder("코멘트 (예: BMA 생산 증가)");
    await comment.fill("생산 증가");
    await comment.press("Enter");
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem("kestrova:reportNotes.json")))
      .toContain("g1:i:포도당");
    await page.reload();
    await page.getByRole("button", { name: "보고 자료" }).first().click();
    await expect
      .poll(() => usage.getByPlaceholder("코멘트 (예: BMA 생산 증가)").inputValue())
      .toBe("생산 증가");
    await usage.getByRole("button", { name: "문구 복사" }).click();
    await expect
      .poll(() => page.evaluate(() => navigator.clipboard.readText()))
      .toBe("▷ 주요 소진 현황\n- 포도당 약 4톤 (생산 증가)");

    const download = page.waitForEvent("download");
    await page.getByRole("button", { name: "⬇ 엑셀로 저장" }).click();
    const file = await download;
    expect(file.suggestedFilename()).toMatch(/^장기재고_보고자료_2025-03_\d{8}_\d{4}\.xlsx$/);
    await page.getByText("엑셀로 저장했습니다.").waitFor();
    const book = XLSX.read(await readFile(await file.path()), { dense: true, cellNF: true });
    expect(book.SheetNames).toEqual(["보고자료", "향후 6개월 장기재고 전망"]);
    const sheet = book.Sheets["보고자료"];
    const grid = XLSX.utils.sheet_to_json<unknown[]>(sheet, { header: 1, blankrows: true, defval: null });
    expect(grid[0][0]).toBe("원료 장기재고 보고 (2월 → 3월, 단위 톤)");
    const scrapRow = grid.findIndex((r) => r[0] === "폐기");
    expect(grid[scrapRow]).toEqual(["폐기", "2년 이상", 5, 1.0005, -3.9995]);
    const cell = (sheet["!data"] as XLSX.CellObject[][])[scrapRow][3];
    expect(cell.z).toBe("#,##0");
    await context.close();
  });
});
