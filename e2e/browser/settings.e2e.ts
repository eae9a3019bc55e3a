import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { LotStore, StockRow, StockSnapshot } from "../../ui/core";
import { createMemoryBridge, saveLots, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

const OLD_LOT = "230105-01";
const STOCK: Omit<StockRow, "uid">[] = [
  { itemName: "원료 A", lot: OLD_LOT, warehouse: "1창고", qty: 1200 },
  { itemName: "원료 B", lot: "250101-07", warehouse: "1창고", qty: 80.5 },
  { itemName: "원료 C", lot: "240301-02", warehouse: "2창고", qty: 300 },
];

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
    rows: rows.map((r, i) => ({ ...r, uid: `o${i}` })),
    importReport: null,
    edits: null,
  };
}

/** One stored month whose oldest Lot carries the plan "검토", as local-storage entries of the preview. */
async function seededData(): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  await saveSnapshot(bridge, month("2025-03", STOCK), []);
  const key = `원료 A␟${OLD_LOT}`;
  const lots: LotStore = {
    meta: {
      [key]: {
        key,
        itemName: "원료 A",
        lot: OLD_LOT,
        status: "review",
        updatedAt: "2025-03-28T00:00:00.000Z",
      },
    },
    history: [],
    batches: [],
  };
  await saveLots(bridge, lots);
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

let browser: Browser;

beforeAll(async () => {
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
});

interface Preview {
  context: BrowserContext;
  page: Page;
  errors: string[];
  questions: string[];
}

async function openPreview(files: Record<string, string>): Promise<Preview> {
  const context = await browser.newContext({ locale: "ko-KR", timezoneId: "Asia/Seoul" });
  await context.addInitScript((seed: Record<string, string>) => {
    if (sessionStorage.getItem("seeded") !== null) return;
    sessionStorage.setItem("seeded", "1");
    for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
  }, files);
  const page = await context.newPage();
  const errors: string[] = [];
  const questions: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("dialog", (dialog) => {
    questions.push(dialog.message());
    void dialog.accept();
  });
  await page.goto(inject("previewUrl"));
  return { context, page, errors, questions };
}

const navButton = (page: Page, label: string) =>
  page.getByRole("navigation", { name: "페이지" }).getByRole("button", { name: new RegExp(`^${label}`) });

async function openSettings(page: Page) {
  await navButton(page, "설정").click();
  await expect.poll(() => page.getByText("저장된 설정입니다.").count()).toBe(1);
}

const storedSettings = (page: Page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem("kestrova:settings.json") ?? "{}"));

describe("the settings page in the browser preview", () => {
  it("saved buckets show on the status page; 되돌리기 drops unsaved edits", async () => {
    const { context, page, errors } = await openPreview(await seededData());
    await openSettings(page);
    await page.getByRole("button", { name: "＋ 구간 추가" }).click();
    expect(await page.getByLabel("4번째 구간 이름").inputValue()).toBe("새 구간");
    expect(await page.getByLabel("4번째 구간 최대 개월").inputValue()).toBe("36");
    await page.getByRole("button", { name: "설정 저장" }).click();
    await expect
      .poll(() => page.getByText("설정을 저장했습니다. 모든 화면에 즉시 반영됩니다.").count())
      .toBe(1);
    expect((await storedSettings(page)).buckets.map((b: { name: string }) => b.name)).toEqual([
      "정상",
      "1년 이하",
      "1년 이상",
      "새 구간",
      "2년 이상",
    ]);

    await navButton(page, "재고 현황").click();
    const headers = page.locator(".status-page table").first().locator("thead th");
    await expect.poll(() => headers.allInnerTexts()).toContain("새 구간");

    await openSettings(page);
    await page.getByLabel("목표: 장기재고 비율").fill("100");
    await expect.poll(() => page.getByText(/^목표 비율은 0보다 크고 100보다 작은/).count()).toBe(1);
    expect(await page.getByRole("button", { name: "설정 저장" }).isDisabled()).toBe(true);
    await page.getByLabel("목표: 장기재고 비율").fill("35.5");
    await page.getByRole("button", { name: "설정 저장" }).click();
    await expect.poll(async () => (await storedSettings(page)).targetRatio).toBe(35.5);

    await page.getByLabel("목표: 장기재고 비율").fill("12");
    await page.getByLabel("1번째 구간 이름").fill("");
    await expect.poll(() => page.getByText("구간 이름을 입력하세요.").count()).toBe(1);
    await page.getByRole("button", { name: "되돌리기" }).click();
    expect(await page.getByLabel("목표: 장기재고 비율").inputValue()).toBe("35.5");
    expect(await page.getByLabel("1번째 구간 이름").inputValue()).toBe("정상");
    expect(await page.getByText("저장된 설정입니다.").count()).toBe(1);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("a deleted plan status carried by a Lot shows as 미지정", async () => {
    const { context, page, errors, questions } = await openPreview(await seededData());
    await openSettings(page);
    const reviewRow = page.getByTestId("status-card").locator("tbody tr").nth(1);
    expect(await page.getByLabel("처리 계획 2 이름").inputValue()).toBe("검토");
    await reviewRow.getByRole("button", { name: "삭제" }).click();
    expect(questions).toEqual([
      "이 처리 계획이 지정된 Lot이 1건 있습니다. 삭제하면 ‘미지정’으로 표시됩니다. 삭제할까요?",
    ]);
    await page.getByRole("button", { name: "설정 저장" }).click();
    await expect.poll(() => page.getByText("저장된 설정입니다.").count()).toBe(1);

    await navButton(page, "세부 리스트").click();
    await page.locator(".detail-page table tbody tr", { hasText: OLD_LOT }).first().click();
    await expect.poll(() => page.getByText(/현재 처리 계획:/).innerText()).toContain("미지정");
    expect(errors).toEqual([]);
    await context.close();
  });

  it("turns both update checks off with its notice and runs no check at start", async () => {
    const { context, page, errors } = await openPreview({});
    await openSettings(page);
    expect(await page.getByText("브라우저 미리보기에서는 업데이트 기능을 사용할 수 없습니다.").count()).toBe(
      1,
    );
    expect(await page.getByRole("button", { name: "업데이트 확인" }).isDisabled()).toBe(true);
    expect(await page.getByRole("button", { name: "이전 버전 확인" }).isDisabled()).toBe(true);
    // The preview has no built-in address: a check at start would fail into the card after 3 s.
    await page.waitForTimeout(4000);
    expect(await page.getByText(/업데이트 실패/).count()).toBe(0);
    expect(await page.locator(".update-banner").count()).toBe(0);
    expect(errors).toEqual([]);
    await context.close();
  });
});
