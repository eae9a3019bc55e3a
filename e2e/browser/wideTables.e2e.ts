import type { Browser, Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchChromium } from "./chromium";

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchChromium();
  const context = await browser.newContext({ locale: "ko-KR", viewport: { width: 1440, height: 900 } });
  page = await context.newPage();
  await page.goto(inject("previewUrl"));
  await page.getByRole("button", { name: "샘플 데이터로 체험하기" }).click({ timeout: 30_000 });
  await page.getByText("샘플 데이터를 불러왔습니다.", { exact: false }).waitFor();
}, 60_000);

afterAll(async () => {
  await browser?.close();
});

function goTo(name: RegExp) {
  return page.getByRole("navigation", { name: "페이지" }).getByRole("button", { name }).click();
}

/** How far a header sticks out of the table's scroll box, sideways; 0 when it is wholly in view. */
async function outside(box: Locator, header: Locator): Promise<number> {
  const [outer, inner] = await Promise.all([box.boundingBox(), header.boundingBox()]);
  if (outer === null || inner === null) throw new Error("not drawn");
  return Math.max(0, outer.x - inner.x) + Math.max(0, inner.x + inner.width - (outer.x + outer.width));
}

describe("wide tables at 1440 × 900", { timeout: 60_000 }, () => {
  it("shows the status page's long-term columns in every mode without scrolling", async () => {
    await goTo(/^재고 현황/);
    const box = page.locator(".dt-wrap").first();
    for (const tab of [/^창고별/, /^품목별/]) {
      await page.getByRole("tab", { name: tab }).click();
      for (const mode of ["당월", "전월·당월·증감", "증감만"]) {
        await page.getByRole("button", { name: mode, exact: true }).click();
        for (const label of [/^장기재고/, /^장기비율/]) {
          const header = box.locator("thead th").filter({ hasText: label }).first();
          expect(await outside(box, header), `${String(tab)} ${mode} ${String(label)}`).toBe(0);
        }
      }
    }
  });

  it("keeps the label column in view when a wide table scrolls sideways", async () => {
    await page.getByRole("tab", { name: /^창고별/ }).click();
    await page.getByRole("button", { name: "전월·당월·증감", exact: true }).click();
    const box = page.locator(".dt-wrap").first();
    const label = box.locator("thead th", { hasText: "창고" }).first();
    const firstCell = box.locator("tbody tr").first().locator("td").first();
    const before = await firstCell.boundingBox();
    const scrolled = await box.evaluate((el) => {
      el.scrollLeft = el.scrollWidth;
      return el.scrollLeft;
    });
    expect(scrolled).toBeGreaterThan(0);
    await expect.poll(async () => (await firstCell.boundingBox())?.x).toBe(before?.x);
    expect(await outside(box, label)).toBe(0);
    expect(await outside(box, firstCell)).toBe(0);
  });

  it("'이 열로 먼저 정렬' puts the column first and sorts the rows by it", async () => {
    await goTo(/^세부 리스트/);
    const box = page.locator(".detail-page .dt-wrap").first();
    const header = box.locator("thead th").filter({ hasText: /^당월 수량/ });
    await header.hover();
    await header.getByRole("button", { name: /이 열로 먼저 정렬/ }).click();

    await expect.poll(() => box.locator("thead th").nth(1).textContent()).toMatch(/^당월 수량/);
    const firstColumn = () =>
      box
        .locator("tbody tr:not(.dt-spacer)")
        .evaluateAll((rows) => rows.slice(0, 30).map((r) => r.querySelectorAll("td")[1]?.textContent ?? ""));
    const figures = (await firstColumn()).filter((t) => t !== "").map((t) => Number(t.replace(/,/g, "")));
    expect(figures.length).toBeGreaterThan(10);
    const ascending = [...figures].sort((a, b) => a - b);
    expect([ascending, [...ascending].reverse()]).toContainEqual(figures);
    expect(await page.getByTestId("sort-guide").textContent()).toMatch(/^정렬 순서: 당월 수량/);
  });
});
