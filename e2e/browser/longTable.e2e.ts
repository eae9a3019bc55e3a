import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { SnapshotMeta, StockRow, StockSnapshot } from "../../ui/core";
import { createMemoryBridge, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

const LINES = 900;

function month(m: string): StockSnapshot {
  const rows: StockRow[] = Array.from({ length: LINES }, (_, i) => ({
    itemName: "원료 A",
    lot: `240101-${String(i).padStart(3, "0")}`,
    warehouse: "1창고",
    qty: 100 + i,
    uid: `o${i}`,
  }));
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
    rows,
    importReport: null,
    edits: null,
  };
}

async function dataDirectory(months: StockSnapshot[]): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of months) index = await saveSnapshot(bridge, m, index);
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

let browser: Browser;

beforeAll(async () => {
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
});

describe("a long detail list", () => {
  it("mounts only the rows in view and reaches its last row by scrolling", async () => {
    const files = await dataDirectory([month("2025-02"), month("2025-03")]);
    const context = await browser.newContext({ locale: "ko-KR", viewport: { width: 1400, height: 900 } });
    await context.addInitScript((seed: Record<string, string>) => {
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    }, files);
    const page = await context.newPage();
    await page.goto(inject("previewUrl"));
    await page
      .getByRole("navigation", { name: "페이지" })
      .getByRole("button", { name: /^세부 리스트/ })
      .click({ timeout: 30_000 });

    const table = page.locator(".detail-page .dt-wrap").first();
    const lots = () =>
      table
        .locator("tbody tr:not(.dt-spacer)")
        .evaluateAll((rows) =>
          rows
            .flatMap((r) => [...r.querySelectorAll("td")].map((td) => td.textContent ?? ""))
            .filter((t) => /^240101-\d{3}$/.test(t)),
        );
    await expect.poll(async () => (await lots()).length).toBeGreaterThan(0);
    const first = (await lots())[0];
    expect((await lots()).length).toBeLessThan(LINES / 4);

    await table.evaluate((el) => (el.scrollTop = el.scrollHeight));
    await expect
      .poll(async () => [first, (await lots()).at(-1)].sort())
      .toEqual(["240101-000", "240101-899"]);
    expect((await lots()).length).toBeLessThan(LINES / 4);
    await context.close();
  });
});
