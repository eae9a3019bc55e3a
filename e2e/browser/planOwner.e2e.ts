import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { LotRecord, SnapshotMeta, StockRow, StockSnapshot } from "../../ui/core";
import { createMemoryBridge, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

const poll = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 30_000 });

function month(m: string, rows: Omit<StockRow, "uid">[]): StockSnapshot {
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
    rows: rows.map((r, i) => ({ ...r, uid: `${m}-${i}` })),
    importReport: null,
    edits: null,
  };
}

const line = (itemName: string, lot: string, warehouse: string, qty: number) => ({
  itemName,
  lot,
  warehouse,
  qty,
});
const MAR = [
  line("원료 A", "230105-01", "1창고", 1200),
  line("원료 A", "230105-01", "2창고", 300),
  line("원료 B", "230301-02", "1창고", 400),
  line("원료 C", "230401-03", "1창고", 200),
];
const FEB = MAR.map((l) => ({ ...l, qty: l.qty + 10 }));

async function dataDirectory(): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of [month("2025-02", FEB), month("2025-03", MAR)])
    index = await saveSnapshot(bridge, m, index);
  const key = "원료 A␟230105-01";
  const record: LotRecord = {
    key,
    itemName: "원료 A",
    lot: "230105-01",
    status: "use",
    updatedAt: "2025-02-01T00:00:00.000Z",
  };
  bridge.files.set("lots.json", JSON.stringify({ meta: { [key]: record }, history: [], batches: [] }));
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchChromium();
  const context = await browser.newContext({ locale: "ko-KR", timezoneId: "Asia/Seoul" });
  await context.addInitScript(
    (seed: Record<string, string>) => {
      if (sessionStorage.getItem("seeded") !== null) return;
      sessionStorage.setItem("seeded", "1");
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    },
    await dataDirectory(),
  );
  page = await context.newPage();
  await page.goto(inject("previewUrl"));
});

afterAll(async () => {
  await browser?.close();
});

const nav = (label: string) =>
  page.getByRole("navigation", { name: "페이지" }).getByRole("button", { name: new RegExp(`^${label}`) });
const pills = () => page.locator(".plan-bulk .bulk-pills .pill").allInnerTexts();
const overdueCard = () => page.locator(".dash-todo-card", { hasText: "처리 기한 지남" });

async function detailLots(): Promise<string[]> {
  const table = page.locator(".detail-page table").first();
  await poll(() => table.locator("tbody tr").count()).toBeGreaterThan(0);
  const headers = await table.locator("thead th").allInnerTexts();
  const at = headers.findIndex((h) => h.replace(/[ ↑↓⇅]/g, "") === "Lot");
  const lots = await table
    .locator("tbody tr")
    .evaluateAll((rows, i) => rows.map((r) => r.querySelectorAll("th, td")[i]?.textContent ?? ""), at);
  return lots.sort();
}

describe("plan owner and due date in the browser preview", () => {
  it("takes them from a pasted table, shows them in the Lot panel and flags the late plan", async () => {
    await poll(() => overdueCard().isDisabled()).toBe(true);

    await nav("처리 계획").click();
    await page.getByRole("tab", { name: "일괄 입력" }).click();
    const text = [
      ["품명", "Lot", "처리 계획", "처리 담당", "처리 기한"],
      ["원료 A", "230105-01", "사용", "생산팀 1라인", "2025-03-15"],
      ["원료 B", "230301-02", "", "구매팀", "45808"],
      ["원료 C", "230401-03", "폐기", "품질팀", "2025-03-28"],
      ["원료 C", "230401-03", "폐기", "품질팀", "3월 말"],
    ]
      .map((cells) => cells.join("\t"))
      .join("\n");
    await page.locator(".plan-bulk textarea").evaluate((area, content) => {
      const data = new DataTransfer();
      data.setData("text/plain", content);
      area.dispatchEvent(
        new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
      );
    }, text);
    await poll(pills).toEqual(["적용 3건", "변경 없음 0건", "확인 필요 1건"]);
    expect(await page.locator(".plan-bulk tr[data-row='5'] .bulk-note").innerText()).toBe(
      "'3월 말'는 기한으로 읽을 수 없음 → 2025-04-30처럼 YYYY-MM-DD로 고쳐 주세요",
    );
    expect(await page.locator(".plan-bulk tr[data-row='3']").innerText()).toContain("2025-05-31");

    await page.getByRole("button", { name: "3건 적용" }).click();
    await poll(pills).toEqual(["적용 0건", "변경 없음 3건", "확인 필요 1건"]);

    // Due on 2025-03-15, before the base date 2025-03-28, and still in stock: late. Due on the base date: not.
    await nav("대시보드").click();
    await poll(() => overdueCard().innerText()).toContain("1건");
    await overdueCard().click();
    expect(await detailLots()).toEqual(["230105-01", "230105-01"]);

    await page.locator(".detail-page table tbody tr", { hasText: "230105-01" }).first().click();
    const drawer = page.locator(".drawer");
    await poll(() => drawer.getByLabel("처리 담당").inputValue()).toBe("생산팀 1라인");
    expect(await drawer.getByLabel("처리 기한").inputValue()).toBe("2025-03-15");
    expect(await drawer.getByTestId("lot-overdue").innerText()).toContain("기한 지남");
    expect(await drawer.locator("ul.history").innerText()).toContain(
      "일괄 입력 (3월) 담당 변경: 없음 → 생산팀 1라인",
    );

    // Moving the due date to the base date itself ends the flag, here and on the dashboard.
    await drawer.getByLabel("처리 기한").fill("2025-03-28");
    await drawer.getByRole("button", { name: "저장", exact: true }).click();
    await poll(() => drawer.getByTestId("lot-overdue").count()).toBe(0);
    expect(await drawer.locator("ul.history").innerText()).toContain("기한 변경: 2025-03-15 → 2025-03-28");
    await page.keyboard.press("Escape");
    await nav("대시보드").click();
    await poll(() => overdueCard().isDisabled()).toBe(true);
  });
});
