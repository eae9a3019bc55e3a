import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { SnapshotMeta, StockRow, StockSnapshot } from "../../ui/core";
import { createMemoryBridge, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

type Line = Omit<StockRow, "uid">;

function month(m: string, lines: Line[]): StockSnapshot {
  return {
    month: m,
    baseDate: `${m}-28`,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${m}-28T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: lines.length,
    totalQty: lines.reduce((s, r) => s + r.qty, 0),
    rows: lines.map((r, i) => ({ ...r, uid: `o${i}` })),
    importReport: null,
    edits: null,
  };
}

const line = (itemName: string, lot: string, warehouse: string, qty: number): Line => ({
  itemName,
  lot,
  warehouse,
  qty,
});

// Five months up to 2025-04. At its base date every Lot but 라 is in the normal bucket (6 months or less).
// 가 never moved (4 months); 나 fell in February (2); 다 changed warehouses but kept its total (3);
// 라 never moved but is long-term; 마 came in March (1).
const PLAN: Record<string, Line[]> = {
  "2024-12": [line("원료 가", "241101-01", "1창고", 100), line("원료 나", "241201-02", "1창고", 80)],
  "2025-01": [
    line("원료 가", "241101-01", "1창고", 100),
    line("원료 나", "241201-02", "1창고", 80),
    line("원료 다", "250101-03", "1창고", 50),
    line("원료 다", "250101-03", "2창고", 50),
  ],
  "2025-02": [
    line("원료 가", "241101-01", "1창고", 100),
    line("원료 나", "241201-02", "1창고", 60),
    line("원료 다", "250101-03", "1창고", 50),
    line("원료 다", "250101-03", "2창고", 50),
  ],
  "2025-03": [
    line("원료 가", "241101-01", "1창고", 100),
    line("원료 나", "241201-02", "1창고", 60),
    line("원료 다", "250101-03", "1창고", 30),
    line("원료 다", "250101-03", "2창고", 70),
    line("원료 마", "250301-05", "1창고", 20),
  ],
  "2025-04": [
    line("원료 가", "241101-01", "1창고", 100),
    line("원료 나", "241201-02", "1창고", 60),
    line("원료 다", "250101-03", "1창고", 30),
    line("원료 다", "250101-03", "2창고", 70),
    line("원료 라", "230101-04", "2창고", 500),
    line("원료 마", "250301-05", "1창고", 20),
  ],
};
// 라 is long-term and unchanged through every month.
for (const m of ["2024-12", "2025-01", "2025-02", "2025-03"])
  PLAN[m].push(line("원료 라", "230101-04", "2창고", 500));

async function storage(): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const [m, lines] of Object.entries(PLAN)) index = await saveSnapshot(bridge, month(m, lines), index);
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchChromium();
  const context = await browser.newContext({ locale: "ko-KR" });
  await context.addInitScript(
    (seed: Record<string, string>) => {
      if (sessionStorage.getItem("seeded") !== null) return;
      sessionStorage.setItem("seeded", "1");
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    },
    await storage(),
  );
  page = await context.newPage();
  await page.goto(inject("previewUrl"));
  await page.locator(".dashboard-page .dash-figures").waitFor();
});

afterAll(async () => {
  await browser?.close();
});

const title = () => page.locator("h1.page-title").innerText();
const navButton = (label: string) =>
  page.getByRole("navigation", { name: "페이지" }).getByRole("button", { name: new RegExp(`^${label}`) });
const card = () => page.getByRole("button", { name: /움직임 없는 정상 Lot/ });

/** Lot and months without movement of every line the detail list shows, sorted by Lot. */
async function detailLines(): Promise<string[]> {
  const table = page.locator(".detail-page table").first();
  await table.waitFor();
  const headers = (await table.locator("thead th").allInnerTexts()).map((h) => h.replace(/[ ↑↓⇅]+$/, ""));
  const lotAt = headers.indexOf("Lot");
  const stillAt = headers.indexOf("무변동 개월");
  expect(lotAt).toBeGreaterThan(-1);
  expect(stillAt).toBeGreaterThan(-1);
  const lines = await table.locator("tbody tr:not(.dt-empty)").evaluateAll(
    (rows, at) =>
      rows.map((r) => {
        const cells = r.querySelectorAll("th, td");
        return `${cells[at[0]]?.textContent ?? ""} ${cells[at[1]]?.textContent ?? ""}`;
      }),
    [lotAt, stillAt],
  );
  return lines.sort();
}

describe("Lots without movement in the browser preview", () => {
  it("follows the dashboard's card to exactly the normal Lots that have not moved for 3 months", async () => {
    await expect.poll(() => card().innerText()).toContain("3개월 이상 움직임 없는 정상 Lot");
    await expect.poll(() => card().innerText()).toContain("2건 · 200 kg");
    await card().click();
    await expect.poll(title).toBe("세부 리스트");
    expect(await detailLines()).toEqual(["241101-01 4", "250101-03 3", "250101-03 3"]);
    const tooltip = await page
      .locator(".detail-page table tbody td span[title]")
      .filter({ hasText: /^4$/ })
      .getAttribute("title");
    expect(tooltip).toBe("2024년 12월부터 수량 변동 없음 (저장된 첫 달)");
  });

  it("takes a lower threshold from the settings page", async () => {
    await navButton("설정").click();
    await page.getByLabel("무변동 기준").selectOption("2");
    await page.getByRole("button", { name: "설정 저장" }).click();
    await expect.poll(() => page.getByText("저장된 설정입니다.").count()).toBe(1);
    await navButton("대시보드").click();
    await expect.poll(() => card().innerText()).toContain("2개월 이상 움직임 없는 정상 Lot");
    await card().click();
    await expect.poll(title).toBe("세부 리스트");
    expect(await detailLines()).toEqual(["241101-01 4", "241201-02 2", "250101-03 3", "250101-03 3"]);
  });

  it("shows the average age on the total card", async () => {
    await navButton("대시보드").click();
    // (100×5 + 60×4 + 100×3 + 500×27 + 20×1) ÷ 780 = 18.67 months, weighed by quantity.
    await expect.poll(() => page.getByTestId("dash-average-age").innerText()).toBe("평균 재고기간 18.7개월");
  });
});
