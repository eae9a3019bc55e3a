import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import {
  DEFAULT_SETTINGS,
  bucketName,
  evaluateRows,
  longTermFlows,
  makeLotKey,
  pairByLot,
  sortBuckets,
  stockOutlook,
  type LotRecords,
  type SnapshotMeta,
  type StockSnapshot,
} from "../../ui/core";
import { outlookCells, outlookHeader, outlookLines } from "../../ui/report";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import { createMemoryBridge, saveLots, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

type Line = [itemName: string, lot: string, warehouse: string, qty: number];

function month(m: string, baseDate: string, lines: Line[]): StockSnapshot {
  return {
    month: m,
    baseDate,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${baseDate}T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: lines.length,
    totalQty: lines.reduce((s, l) => s + l[3], 0),
    rows: lines.map(([itemName, lot, warehouse, qty], i) => ({
      itemName,
      lot,
      warehouse,
      qty,
      uid: `o${i}`,
    })),
    importReport: null,
    edits: null,
  };
}

const JAN = month("2025-01", "2025-01-31", [
  ["설탕", "230101001", "1창고", 3000],
  ["소금", "240301002", "1창고", 800],
  ["전분", "241201003", "2창고", 500],
]);
const FEB = month("2025-02", "2025-02-28", [
  ["설탕", "230101001", "1창고", 2500],
  ["소금", "240301002", "1창고", 800],
  ["전분", "241201003", "2창고", 500],
  ["밀가루", "240801004", "1창고", 400],
]);
const MAR = month("2025-03", "2025-03-31", [
  ["설탕", "230101001", "1창고", 2000],
  ["설탕", "230101001", "2창고", 200],
  ["소금", "240301002", "1창고", 900],
  ["전분", "241201003", "2창고", 450],
  ["콩", "240415005", "1창고", 300],
  ["향료", "IMP-7", "2창고", 50],
]);

const LOTS: LotRecords = {
  [makeLotKey("설탕", "230101001")]: {
    key: makeLotKey("설탕", "230101001"),
    itemName: "설탕",
    lot: "230101001",
    status: "scrap",
    dueDate: "2025-05-15",
    updatedAt: "2025-03-02T00:00:00.000Z",
  },
};

async function seed(): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of [JAN, FEB, MAR]) index = await saveSnapshot(bridge, m, index);
  await saveLots(bridge, { meta: LOTS, history: [], batches: [] });
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

const sorted = sortBuckets(DEFAULT_SETTINGS.buckets);
const evaluated = (snap: StockSnapshot) => evaluateRows(snap, DEFAULT_SETTINGS, LOTS);
const byMonth: Record<string, StockSnapshot> = { "25.01": JAN, "25.02": FEB, "25.03": MAR };

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchChromium();
  const context = await browser.newContext({ locale: "ko-KR", viewport: { width: 1500, height: 1000 } });
  await context.addInitScript(
    (entries: Record<string, string>) => {
      if (sessionStorage.getItem("seeded") !== null) return;
      sessionStorage.setItem("seeded", "1");
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    },
    await seed(),
  );
  page = await context.newPage();
  await page.goto(inject("previewUrl"));
  await page.locator(".dashboard-page .dash-figures").waitFor();
});

afterAll(async () => {
  await browser?.close();
});

const nav = (name: RegExp) =>
  page.getByRole("navigation", { name: "페이지" }).getByRole("button", { name }).click();

/** The distinct Lots the detail list shows, sorted. */
async function lotsInDetailList(): Promise<string[]> {
  const table = page.locator(".detail-page table").first();
  await table.waitFor();
  const headers = await table.locator("thead th").allInnerTexts();
  const lotAt = headers.findIndex((h) => h.replace(/[ ↑↓⇅]/g, "") === "Lot");
  const cells = await table
    .locator("tbody tr:not(.dt-empty)")
    .evaluateAll(
      (rows, at) => rows.map((r) => r.querySelectorAll("th, td")[at]?.textContent ?? "").filter(Boolean),
      lotAt,
    );
  return [...new Set(cells)].sort();
}

/** The bar segments of the trend chart as "YY.MM bucket" texts. */
async function trendBars(): Promise<string[]> {
  const card = page.getByTestId("trend-card");
  await card.locator(".chart-target").first().waitFor();
  const labels = await card
    .locator(".chart-target")
    .evaluateAll((els) => els.map((e) => e.getAttribute("aria-label") ?? ""));
  return labels.map((l) => l.split(" ").slice(0, -2).join(" "));
}

describe("charts in the browser preview", () => {
  it("continues the trend with six outlook months and shows each month's figures on hover", async () => {
    await page.getByTestId("trend-card").locator(".chart-column").nth(8).hover();
    const tip = await page.getByTestId("trend-card").getByRole("tooltip").innerText();
    expect(tip.split("\n")[0]).toMatch(/전망$/);
    expect(await page.getByTestId("trend-card").locator(".chart-note").innerText()).toContain("가정:");
  });
  it("opens exactly the Lots of each bar of the trend chart, the current month's and an earlier one's", async () => {
    const bars = await trendBars();
    const current = bars.filter((b) => b.startsWith("25.03"));
    expect(current.length).toBeGreaterThan(1);
    for (const bar of [...current, bars.find((b) => b.startsWith("25.01"))!]) {
      const [ym, ...name] = bar.split(" ");
      const bucket = sorted.findIndex((_, i) => bucketName(sorted, i) === name.join(" "));
      const expected = [
        ...new Set(
          evaluated(byMonth[ym])
            .filter((r) => r.bucketIndex === (bucket === -1 ? -1 : bucket))
            .map((r) => r.lot),
        ),
      ].sort();
      await page.getByTestId("trend-card").getByRole("button", { name: bar }).click();
      expect(await lotsInDetailList(), bar).toEqual(expected);
      await nav(/^대시보드/);
    }
    // The earlier bar made January the current month; a fresh start brings back the newest.
    await page.reload();
    await page.locator(".dashboard-page .dash-figures").waitFor();
  });

  it("opens from each bar of the flow chart the same list as its card", async () => {
    await nav(/^장기재고 증감/);
    const chart = page.getByTestId("flow-chart");
    await chart.locator(".chart-target").first().waitFor();
    const flow = longTermFlows(pairByLot(evaluated(MAR), evaluated(FEB)));
    const labels = await chart
      .locator(".chart-target")
      .evaluateAll((els) => els.map((e) => e.getAttribute("aria-label") ?? ""));
    const kinds: Record<string, "newIn" | "increase" | "decrease" | "gone"> = {
      "신규 장기 진입": "newIn",
      "기존 Lot 증가": "increase",
      "수량 감소": "decrease",
      소진: "gone",
    };
    expect(labels.length).toBeGreaterThan(2);
    for (const label of labels) {
      await chart.getByRole("button", { name: label }).click();
      const selected = await page
        .locator(".change-card[aria-selected='true']")
        .evaluateAll((els) => els.map((e) => e.getAttribute("data-card")));
      const kind = Object.entries(kinds).find(([name]) => label.startsWith(name))?.[1];
      if (kind === undefined) {
        expect(selected, label).toEqual(["prevBase", "curBase"]);
        continue;
      }
      expect(selected, label).toEqual([kind]);
      const shown = await page.getByTestId(`sheet-${kind}`).locator("tr.lot-line .lot-cell").allInnerTexts();
      const lots = [...new Set(flow.contributions[kind].map((c) => c.rowKey.split("\u241F").at(-1)!))].sort();
      expect([...new Set(shown)].sort(), label).toEqual(lots);
    }
  });

  it("shades the movement matrix by the quantity moved", async () => {
    await page.getByRole("button", { name: /구간별 흐름 · 구간 이동 매트릭스/ }).click();
    const shades = await page
      .locator(".heat-cell")
      .evaluateAll((els) => els.map((e) => [e.textContent, (e as HTMLElement).style.background]));
    const largest = shades.reduce((a, b) =>
      Number(String(b[0]).replace(/,/g, "")) > Number(String(a[0]).replace(/,/g, "")) ? b : a,
    );
    expect(largest[1]).toContain("0.4");
    expect(shades.filter(([text]) => text === "0").every(([, bg]) => bg === "")).toBe(true);
  });

  it("shows the outlook table exactly as the outlook computes it, with and without the due plans", async () => {
    await nav(/^보고 자료/);
    const card = page.getByTestId("outlook-card");
    await card.locator("tbody tr").first().waitFor();
    for (const duePlans of [false, true]) {
      if (duePlans) await card.getByRole("checkbox").check();
      const months = stockOutlook({
        rows: evaluated(MAR),
        curMonth: "2025-03",
        baseDate: MAR.baseDate,
        buckets: DEFAULT_SETTINGS.buckets,
        ageMethod: DEFAULT_SETTINGS.ageMethod,
        duePlans: duePlans ? LOTS : null,
      });
      const expected = outlookLines(months, sorted, duePlans).map((l) => outlookCells(l, "t", 0));
      expect(await card.locator("thead th").allInnerTexts()).toEqual(outlookHeader(sorted, duePlans));
      const shown = await card
        .locator("tbody tr")
        .evaluateAll((rows) => rows.map((r) => [...r.querySelectorAll("td")].map((td) => td.textContent)));
      expect(shown).toEqual(expected);
    }
  });

  it("prints the report on A4 landscape pages without the frame, rows whole and headings on every page", async () => {
    const pdf = await page.pdf({ preferCSSPageSize: true });
    const doc = await getDocument({ data: new Uint8Array(pdf), useSystemFonts: true }).promise;
    const pages: string[] = [];
    for (let i = 1; i <= doc.numPages; i++) {
      const p = await doc.getPage(i);
      const [, , w, h] = p.view;
      expect(w).toBeGreaterThan(h);
      const content = await p.getTextContent();
      // The PDF splits Korean text into runs of a few glyphs, so each page is read as one text without blanks.
      pages.push(content.items.map((item) => ("str" in item ? item.str : "").replace(/\s+/g, "")).join(""));
    }
    expect(doc.numPages).toBeGreaterThanOrEqual(1);
    const bare = (text: string) => text.replace(/\s+/g, "");
    for (const [i, text] of pages.entries()) {
      expect(text, `page ${i + 1}`).toContain(bare("2025년 3월 · 단위 톤"));
      expect(text, `page ${i + 1}`).toContain(`${i + 1}/${doc.numPages}`);
      expect(text).not.toContain("엑셀로저장");
      expect(text).not.toContain("데이터관리");
    }
    // Every outlook row lies on one page, and that page also carries the table's heading row.
    const header = outlookHeader(sorted, true);
    const lines = outlookLines(
      stockOutlook({
        rows: evaluated(MAR),
        curMonth: "2025-03",
        baseDate: MAR.baseDate,
        buckets: DEFAULT_SETTINGS.buckets,
        ageMethod: DEFAULT_SETTINGS.ageMethod,
        duePlans: LOTS,
      }),
      sorted,
      true,
    );
    for (const line of lines) {
      const row = bare(outlookCells(line, "t", 0).join(""));
      const at = pages.findIndex((text) => text.includes(row));
      expect(at, line.month).toBeGreaterThanOrEqual(0);
      expect(pages[at], line.month).toContain(bare(header.join("")));
    }
  });
});
