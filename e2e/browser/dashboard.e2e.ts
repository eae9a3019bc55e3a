import { readFileSync } from "node:fs";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import {
  DEFAULT_SETTINGS,
  detectIssues,
  evaluateRows,
  lotActions,
  makeLotKey,
  type EvaluatedRow,
  type ImportReport,
  type LotRecords,
  type SnapshotMeta,
  type StockRow,
  type StockSnapshot,
} from "../../ui/core";
import { checkExportTables } from "../../ui/data";
import { readStockFile } from "../../ui/import";
import { sheetLayout } from "../../ui/tables";
import { createMemoryBridge, saveLots, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

type Line = Omit<StockRow, "uid">;

function month(m: string, lines: Line[], importReport: ImportReport | null = null): StockSnapshot {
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
    importReport,
    edits: null,
  };
}

const line = (itemName: string, lot: string, warehouse: string, qty: number, src?: number): Line => ({
  itemName,
  lot,
  warehouse,
  qty,
  ...(src === undefined ? {} : { src }),
});

const JAN = month("2025-01", [
  line("설탕", "230101001", "1창고", 300),
  line("소금", "240101002", "1창고", 80),
]);
const FEB = month("2025-02", [
  line("설탕", "230101001", "1창고", 250),
  line("소금", "240101002", "1창고", 80),
  line("전분", "231001003", "2창고", 60),
  line("밀가루", "240201004", "1창고", 40),
]);
const MAR_LINES: Line[] = [
  line("설탕", "230101001", "1창고", 200, 2),
  line("설탕", "230101001", "2창고", 20, 3),
  line("소금", "240101002", "1창고", 90, 4),
  line("전분", "231001003", "2창고", 60, 5),
  line("콩", "240315005", "1창고", 30, 6),
  line("", "250101006", "1창고", 10, 7),
  line("향료", "IMP-7", "2창고", 5, 8),
];
const REPORT: ImportReport = {
  fileName: "재고_2025-03.xlsx",
  source: "file",
  sheet: "재고",
  headerRow: 1,
  columns: { itemName: "품명", lot: "LOT", warehouse: "창고", qty: "수량" },
  columnSum: 425,
  totalRowsQty: 0,
  nonPositiveQty: 0,
  importedQty: 415,
  importedRows: 7,
  sourceRows: 9,
  issues: [
    {
      kind: "excludedNoQty",
      excelRow: 9,
      itemName: "설탕",
      lot: "230101009",
      warehouse: "1창고",
      qtyRaw: "",
      qty: null,
      note: "수량 없음",
    },
    {
      kind: "qtyText",
      excelRow: 4,
      itemName: "소금",
      lot: "240101002",
      warehouse: "1창고",
      qtyRaw: "90kg",
      qty: 90,
      note: "숫자만 반영",
      uid: "o2",
    },
  ],
};
const MAR = month("2025-03", MAR_LINES, REPORT);

// Sugar was planned for scrap and salt for use; neither went: both show on the execution cards.
const LOTS: LotRecords = {};
for (const [name, lot, status] of [
  ["설탕", "230101001", "scrap"],
  ["소금", "240101002", "use"],
]) {
  const key = makeLotKey(name, lot);
  LOTS[key] = { key, itemName: name, lot, status, updatedAt: "2025-02-28T00:00:00.000Z" };
}

async function storage(): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of [JAN, FEB, MAR]) index = await saveSnapshot(bridge, m, index);
  await saveLots(bridge, { meta: LOTS, history: [], batches: [] });
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

const evaluate = (snap: StockSnapshot) => evaluateRows(snap, DEFAULT_SETTINGS, LOTS);
const cur = evaluate(MAR);
const cmp = evaluate(FEB);
const lotsOf = (rows: readonly EvaluatedRow[]) => [...new Set(rows.map((r) => r.lot))].sort();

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

async function backToDashboard(): Promise<void> {
  await page
    .getByRole("navigation", { name: "페이지" })
    .getByRole("button", { name: /^대시보드/ })
    .click();
  await page.locator(".dashboard-page .dash-figures").waitFor();
}

/** The distinct Lots the detail list shows, sorted. */
async function lotsInDetailList(): Promise<string[]> {
  const table = page.locator(".detail-page table").first();
  await table.waitFor();
  const headers = await table.locator("thead th").allInnerTexts();
  const lotAt = headers.findIndex((h) => h.replace(/[ ↑↓⇅]/g, "") === "Lot");
  expect(lotAt).toBeGreaterThan(-1);
  const cells = await table
    .locator("tbody tr:not(.dt-empty)")
    .evaluateAll(
      (rows, at) =>
        rows.map((r) => r.querySelectorAll("th, td")[at]?.textContent ?? "").filter((t) => t !== ""),
      lotAt,
    );
  return [...new Set(cells)].sort();
}

describe("dashboard in the browser preview", () => {
  it("shows the same figures as the status page", async () => {
    const total = await page.locator(".dash-total .dash-figure-value").innerText();
    const long = await page.getByTestId("dash-long").locator(".dash-figure-value").innerText();
    const ratio = await page.getByTestId("dash-ratio").innerText();
    expect(await page.getByRole("img", { name: "장기재고 비율 최근 3개월 추이" }).count()).toBe(1);

    await page
      .getByRole("navigation", { name: "페이지" })
      .getByRole("button", { name: /^재고 현황/ })
      .click();
    // Total row, comparing mode: … 합계 (전월, 당월, 증감), 장기재고 (전월, 당월, 증감), 장기비율 (전월, 당월).
    const cells = await page.locator(".status-page table tr.total").first().locator("td, th").allInnerTexts();
    const at = (fromEnd: number) => cells[cells.length - fromEnd];
    expect(total).toBe(`${at(7)} kg`);
    expect(long).toBe(`${at(4)} kg`);
    expect(parseFloat(ratio)).toBeCloseTo(parseFloat(at(1)), 1);
    await backToDashboard();
  });

  it("opens exactly the long-term Lots and the Lots of every to-do card", async () => {
    await page.getByTestId("dash-long").press("Enter");
    await expect.poll(title).toBe("세부 리스트");
    expect(await lotsInDetailList()).toEqual(lotsOf(cur.filter((r) => r.bucketIndex > 0)));

    const planOf = (k: string) => LOTS[k]?.status ?? null;
    const actions = lotActions(cur, cmp, planOf, planOf, DEFAULT_SETTINGS.buckets, "fullMonth", MAR.baseDate);
    const expected = [
      actions.undecided,
      actions.scrapPending,
      actions.useDelayed,
      actions.nextMove.map((m) => m.row),
    ];
    for (const [i, rows] of expected.entries()) {
      expect(rows.length).toBeGreaterThan(0);
      await backToDashboard();
      await page.getByTestId(`dash-todo-${i}`).click();
      await expect.poll(title).toBe("세부 리스트");
      expect(await lotsInDetailList()).toEqual(lotsOf(rows));
    }
    await backToDashboard();
  });

  it("opens the change page from a flow term", async () => {
    await page.getByTestId("dash-flow").getByRole("button", { name: /^소진/ }).click();
    await expect.poll(title).toBe("장기재고 증감");
    await backToDashboard();
  });

  it("leads from the inspection notice to the report and from there to the issue's lines", async () => {
    // Blank name and other Lot scheme, plus the line dropped for a missing quantity.
    await expect.poll(() => page.getByTestId("dash-notice").innerText()).toContain("점검이 필요한 항목 3건");
    await page.getByRole("button", { name: "데이터 관리에서 보기" }).click();
    await page.getByText("② 점검 필요 항목 (현재 데이터 기준)").waitFor();
    await page
      .getByTestId("check-issue-lotFormat")
      .getByRole("button", { name: "세부 리스트에서 수정 →" })
      .click();
    await expect.poll(title).toBe("세부 리스트");
    expect(await lotsInDetailList()).toEqual(["IMP-7"]);
  });

  it("saves the report workbook with the four tables", async () => {
    await page
      .getByRole("navigation", { name: "페이지" })
      .getByRole("button", { name: /^데이터 관리/ })
      .click();
    await page.getByText("② 점검 필요 항목 (현재 데이터 기준)").waitFor();
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByRole("button", { name: "⬇ 보고서 엑셀 내보내기" }).click(),
    ]);
    expect(download.suggestedFilename()).toMatch(/^점검보고_2025-03_\d{8}_\d{4}\.xlsx$/);
    const book = readStockFile("report.xlsx", new Uint8Array(readFileSync(await download.path())));

    const checks = detectIssues(cur, cmp, MAR.baseDate);
    const tables = checkExportTables(MAR, checks, 415, "kg");
    expect(book.sheetNames).toEqual(["수량대사", "점검항목", "업로드처리내역", "직접수정내역"]);
    const text = (rows: unknown[][]) =>
      rows
        .map((r) => r.map((v) => (v === null || v === undefined ? "" : String(v))))
        .map((r) => {
          while (r.length > 0 && r[r.length - 1] === "") r.pop();
          return r;
        })
        .filter((r) => r.length > 0);
    for (const table of tables) {
      expect(text(book.grids[table.title])).toEqual(text(sheetLayout(table, 2).rows));
    }
  });
});
