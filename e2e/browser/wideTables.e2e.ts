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

/** Bars of one chart: where each starts, how long it is, and the figure printed beside it. */
async function bars(lines: Locator, bar: string, figure: string) {
  const out: { x: number; width: number; value: number }[] = [];
  for (const line of await lines.all()) {
    const box = await line.locator(bar).boundingBox();
    const text = (await line.locator(figure).textContent()) ?? "";
    if (box === null) throw new Error("bar not drawn");
    out.push({ x: box.x, width: box.width, value: Number(text.replace(/[,\s]|[▲▼].*$/g, "")) });
  }
  return out;
}

/** Every bar starts at the same x, and a larger value never draws a shorter bar. */
function expectOneScale(drawn: { x: number; width: number; value: number }[]) {
  expect(drawn.length).toBeGreaterThan(2);
  for (const d of drawn) expect(d.x).toBeCloseTo(drawn[0].x, 0);
  const byValue = [...drawn].sort((a, b) => a.value - b.value);
  for (let i = 1; i < byValue.length; i++)
    expect(byValue[i].width, `${byValue[i].value} vs ${byValue[i - 1].value}`).toBeGreaterThanOrEqual(
      byValue[i - 1].width - 0.5,
    );
  expect(new Set(drawn.map((d) => Math.round(d.width))).size).toBeGreaterThan(1);
}

function overlap(a: { x: number; y: number; width: number; height: number }, b: typeof a): boolean {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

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
    // The frozen edge casts its shadow only while columns pass under it.
    const edgeShadow = () =>
      box
        .locator("tbody td.dt-edge-left")
        .first()
        .evaluate((td) => getComputedStyle(td).boxShadow);
    expect(await edgeShadow()).toBe("none");
    const scrolled = await box.evaluate((el) => {
      el.scrollLeft = el.scrollWidth;
      return el.scrollLeft;
    });
    expect(scrolled).toBeGreaterThan(0);
    await expect.poll(async () => (await firstCell.boundingBox())?.x).toBe(before?.x);
    await expect.poll(edgeShadow).not.toBe("none");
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

  it("hides a detail-list column from the '열 표시' menu, keeps it hidden after a restart and shows it again", async () => {
    const headers = () => page.locator(".detail-page .dt-wrap thead th").allTextContents();
    const menu = () => page.getByRole("dialog", { name: "열 표시" });
    await page.getByRole("button", { name: /^열 표시/ }).click();
    await menu().getByLabel("입고일").uncheck();
    await expect.poll(headers).not.toContainEqual(expect.stringMatching(/^입고일/));
    expect(await menu().getByLabel("Lot").isDisabled()).toBe(true);

    await page.reload();
    await goTo(/^세부 리스트/);
    await expect.poll(headers).toContainEqual(expect.stringMatching(/^품명/));
    expect(await headers()).not.toContainEqual(expect.stringMatching(/^입고일/));
    await page.getByRole("button", { name: "열 표시 (1개 숨김) ▾" }).click();
    await menu().getByRole("button", { name: "모두 표시" }).click();
    await expect.poll(headers).toContainEqual(expect.stringMatching(/^입고일/));
    await page.keyboard.press("Escape");
  });

  it("draws the dashboard's item bars and the plan page's reason bars on one track and one scale", async () => {
    // Reasons for lines of different sizes, so the reason bars differ.
    const reasons = page.locator(".detail-page select[aria-label='사유']");
    const names = ["품질 이상", "수요 감소", "과잉 구매", "단종", "기타"];
    for (let i = 0; i < 8; i++) await reasons.nth(i).selectOption({ label: names[i % names.length] });

    await goTo(/^대시보드/);
    const top = page.locator(".dash-top-line");
    await top.first().waitFor();
    expectOneScale(await bars(top, ".dash-top-bar > span", ".dash-top-value"));

    await goTo(/^처리 계획/);
    const lines = page.locator(".plan-reason-line");
    await lines.first().waitFor();
    expectOneScale(await bars(lines, ".plan-reason-bar", ".num"));

    // The item table beside them shows its main reasons and its total label whole.
    const clipped = await page
      .locator(".plan-split .dt td")
      .evaluateAll((cells) =>
        cells.filter((td) => td.scrollWidth > td.clientWidth).map((td) => td.textContent),
      );
    expect(clipped).toEqual([]);
    expect(await page.locator(".plan-split .dt tfoot").textContent()).toMatch(/합계 \(\d+개 품목\)/);
  });

  it("moves the toasts aside while the Lot panel is open", async () => {
    await goTo(/^세부 리스트/);
    await page.locator(".detail-page tbody tr:not(.dt-spacer)").first().locator("td").nth(2).click();
    const panel = page.locator(".drawer");
    await panel.waitFor();
    await panel.getByRole("textbox").first().waitFor();
    await panel.locator("textarea").fill("재검사 요청");
    await panel.getByRole("button", { name: "메모 저장" }).click();
    const toast = page.locator(".toast", { hasText: "메모를 저장했습니다." });
    await toast.waitFor();
    const [toastBox, panelBox] = await Promise.all([toast.boundingBox(), panel.boundingBox()]);
    if (toastBox === null || panelBox === null) throw new Error("not drawn");
    expect(overlap(toastBox, panelBox)).toBe(false);
    expect(toastBox.x + toastBox.width).toBeLessThanOrEqual(panelBox.x);
    await page.keyboard.press("Escape");
  });
});
