import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import {
  DEFAULT_REPORT_SETTINGS,
  DEFAULT_SETTINGS,
  makeLotKey,
  type Bucket,
  type LotRecords,
  type PlanStatus,
  type Settings,
} from "../../ui/core";
import { monthSnapshot } from "../../ui/core/fixtures";
import { reportNumber } from "../../ui/report";
import { createMemoryBridge, saveLots, saveSettings, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

// Fifteen plan groups of five long-term buckets: a use-class table of about ninety rows, which a printed
// A4 landscape page cannot hold, so the table must cross page breaks.
const BUCKETS: Bucket[] = [
  { id: "b1", name: "정상", maxMonths: 6, color: "#16a34a" },
  { id: "b2", name: "1년 이하", maxMonths: 12, color: "#eab308" },
  { id: "b3", name: "1년 반 이하", maxMonths: 18, color: "#f59e0b" },
  { id: "b4", name: "2년 이하", maxMonths: 24, color: "#f97316" },
  { id: "b5", name: "3년 이하", maxMonths: 36, color: "#dc2626" },
  { id: "b6", name: "3년 초과", maxMonths: null, color: "#b91c1c" },
];
/** A receipt date (as the Lot's leading YYMMDD) in each long-term bucket on 31 March 2025. */
const RECEIVED = ["240615", "231215", "230615", "220915", "200115"];
const STATUSES: PlanStatus[] = Array.from({ length: 14 }, (_, i) => ({
  id: `p${i + 1}`,
  name: `계획${String(i + 1).padStart(2, "0")}`,
  color: "#2563eb",
}));
const PLANS: (string | null)[] = [...STATUSES.map((s) => s.id), null];

interface Line {
  bucket: string;
  qty: number;
}

const lines: Line[] = [];
const rows: { itemName: string; lot: string; warehouse: string; qty: number }[] = [];
const lots: LotRecords = {};
PLANS.forEach((plan, p) => {
  RECEIVED.forEach((date, b) => {
    const itemName = `원료${p}-${b}`;
    const lot = `${date}-${p}${b}`;
    const qty = 1000 + p * 10 + b;
    rows.push({ itemName, lot, warehouse: "1창고", qty });
    lines.push({ bucket: BUCKETS[b + 1].name, qty });
    if (plan !== null) {
      const key = makeLotKey(itemName, lot);
      lots[key] = { key, itemName, lot, status: plan, updatedAt: "2025-03-02T00:00:00.000Z" };
    }
  });
});

async function seed(): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  const settings: Settings = {
    ...DEFAULT_SETTINGS,
    buckets: BUCKETS,
    statuses: STATUSES,
    report: { ...DEFAULT_REPORT_SETTINGS, unit: "kg" },
  };
  await saveSettings(bridge, settings);
  await saveSnapshot(bridge, monthSnapshot("2025-03", rows, { baseDate: "2025-03-31" }), []);
  await saveLots(bridge, { meta: lots, history: [], batches: [] });
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

/** The text of every page, without blanks: the PDF splits Korean text into runs of a few glyphs. */
async function pageTexts(pdf: Buffer): Promise<string[]> {
  const doc = await getDocument({ data: new Uint8Array(pdf), useSystemFonts: true }).promise;
  const pages: string[] = [];
  for (let i = 1; i <= doc.numPages; i++) {
    const content = await (await doc.getPage(i)).getTextContent();
    pages.push(content.items.map((item) => ("str" in item ? item.str : "").replace(/\s+/g, "")).join(""));
  }
  return pages;
}

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchChromium();
  const context = await browser.newContext({ locale: "ko-KR", viewport: { width: 1500, height: 1000 } });
  await context.addInitScript(
    (entries: Record<string, string>) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    },
    await seed(),
  );
  page = await context.newPage();
  await page.goto(inject("previewUrl"));
  await page.getByRole("navigation", { name: "페이지" }).getByRole("button", { name: /보고/ }).click();
  await page.getByText("미지정 요약").waitFor();
});

afterAll(async () => {
  await browser?.close();
});

describe("a printed report whose table crosses page breaks", () => {
  it("keeps every row whole on one page and repeats the table's heading on each page it reaches", async () => {
    const pages = await pageTexts(await page.pdf({ preferCSSPageSize: true }));
    const heading = "사용구분구간구분";
    const pageOf = lines.map((line) => {
      const row = `${line.bucket}${reportNumber(line.qty, "kg", 0)}`.replace(/\s+/g, "");
      const found = pages.flatMap((text, i) => (text.includes(row) ? [i] : []));
      expect(found, row).toHaveLength(1);
      return found[0];
    });
    const reached = [...new Set(pageOf)];
    expect(reached.length).toBeGreaterThanOrEqual(2);
    for (const i of reached) expect(pages[i], `page ${i + 1}`).toContain(heading);
    // Rows keep their order across the breaks.
    expect(pageOf).toEqual([...pageOf].sort((a, b) => a - b));
  });
});
