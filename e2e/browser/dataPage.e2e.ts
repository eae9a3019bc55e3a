import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { readWorkbookBytes, sheetToGrid } from "../../ui/spreadsheet";
import { launchChromium } from "./chromium";

// Reading and saving go through workers and storage; a busy machine needs more than the default second.
const poll = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 30_000 });

let browser: Browser;
let context: BrowserContext;
let page: Page;
let downloads: string;
/** The questions the page asked, and whether the next one is declined. */
const asked: string[] = [];
let declineNext = false;

beforeAll(async () => {
  downloads = mkdtempSync(join(tmpdir(), "kestrova-data-"));
  browser = await launchChromium();
  context = await browser.newContext({ locale: "ko-KR", timezoneId: "Asia/Seoul" });
  // Today is pinned, so the sample months are 2025-10 and 2025-11 on every run.
  await context.clock.setFixedTime(new Date("2025-11-15T12:00:00+09:00"));
  page = await context.newPage();
  page.on("dialog", (dialog) => {
    asked.push(dialog.message());
    void (declineNext ? dialog.dismiss() : dialog.accept());
    declineNext = false;
  });
  await page.goto(inject("previewUrl"));
});

afterAll(async () => {
  await browser?.close();
  rmSync(downloads, { recursive: true, force: true });
});

const nav = (label: string) =>
  page.getByRole("navigation", { name: "페이지" }).getByRole("button", { name: new RegExp(`^${label}`) });
const toast = (text: string | RegExp) => page.locator(".toast", { hasText: text });
const monthRow = (month: string) => page.locator(`.month-list tr[data-month="${month}"]`);
const storedMonths = () =>
  page
    .locator(".month-list tr[data-month]")
    .evaluateAll((rows) => rows.map((r) => r.getAttribute("data-month")));
const stored = (name: string) =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? "null") as unknown, `kestrova:${name}`);
const dataTab = (label: string) => page.getByRole("tab", { name: new RegExp(`^${label}`) });

async function monthAction(month: string, action: string) {
  await monthRow(month).getByRole("button", { name: action, exact: true }).click();
}

/** The total line of the status page's first table (buckets of the current and comparison months). */
async function statusTotals(): Promise<string> {
  await nav("재고 현황").click();
  const total = page.locator(".status-page table").first().locator("tfoot tr").first();
  await poll(() => total.count()).toBe(1);
  return total.innerText();
}

async function openData() {
  await nav("데이터 관리").click();
  await poll(() => page.locator("h1.page-title").innerText()).toBe("데이터 관리");
}

describe("data page in the browser preview", () => {
  it("fills two sample months and the dashboard from an empty start", async () => {
    await poll(() => page.getByText("등록된 데이터가 없습니다.", { exact: false }).count()).toBe(1);
    expect(await nav("대시보드").isDisabled()).toBe(true);
    await page.getByRole("button", { name: "샘플 데이터로 체험하기" }).click();
    await poll(() => toast("샘플 데이터를 불러왔습니다. 대시보드에서 확인해 보세요.").count()).toBe(1);
    expect(asked).toEqual([]);
    expect(await storedMonths()).toEqual(["2025-11", "2025-10"]);
    expect(await monthRow("2025-11").innerText()).toContain("조회 중");
    expect(await monthRow("2025-10").innerText()).toContain("비교");
    expect(await monthRow("2025-11").locator("td").nth(1).innerText()).toBe("2025-11-15");
    expect(await monthRow("2025-10").locator("td").nth(1).innerText()).toBe("2025-10-15");
    expect(await nav("대시보드").isDisabled()).toBe(false);
    await nav("대시보드").click();
    await poll(() => page.locator("h1.page-title").innerText()).toBe("대시보드");
  });

  it("moves a month onto a stored one only after the question", async () => {
    await openData();
    await monthAction("2025-11", "월 변경");
    const dialog = page.getByRole("dialog");
    const change = dialog.getByRole("button", { name: "변경", exact: true });
    expect(await change.isDisabled()).toBe(true);
    await dialog.locator('input[type="month"]').fill("2025-10");
    await poll(() => dialog.getByText("⚠ 2025년 10월에 이미 데이터가 있어 교체됩니다.").count()).toBe(1);
    expect(await dialog.locator('input[type="date"]').inputValue()).toBe("2025-10-31");

    declineNext = true;
    await change.click();
    expect(asked.at(-1)).toBe("2025년 10월에 이미 데이터가 있습니다. 교체할까요?");
    expect(await dialog.count()).toBe(1);
    expect(await storedMonths()).toEqual(["2025-11", "2025-10"]);

    await change.click();
    await poll(() => toast("2025년 10월 데이터로 변경했습니다.").count()).toBe(1);
    expect(await storedMonths()).toEqual(["2025-10"]);
    expect(await monthRow("2025-10").innerText()).toContain("조회 중");
    expect(await monthRow("2025-10").locator("td").nth(1).innerText()).toBe("2025-10-31");
    expect(await stored("snapshots/2025-11.json")).toBeNull();
  });

  it("brings both sample months back after asking, and re-ages a month by its base date", async () => {
    await page.getByRole("button", { name: "샘플 데이터로 체험하기" }).click();
    await poll(() => storedMonths()).toEqual(["2025-11", "2025-10"]);
    expect(asked.at(-1)).toBe(
      "샘플 데이터(최근 2개월)를 추가합니다. 같은 월의 데이터가 있으면 교체됩니다. 계속할까요?",
    );

    const before = await statusTotals();
    await openData();
    await monthAction("2025-11", "기준일 변경");
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("재고기간 기준일").fill("2030-11-15");
    await dialog.getByRole("button", { name: "저장" }).click();
    await poll(() => toast("기준일을 변경했습니다.").count()).toBe(1);
    expect(await monthRow("2025-11").locator("td").nth(1).innerText()).toBe("2030-11-15");
    // Five years later no dated Lot is recent any more.
    expect(await statusTotals()).not.toBe(before);
  });

  it("deletes the viewed month and shows the newest one left", async () => {
    await openData();
    await monthAction("2025-11", "삭제");
    expect(asked.at(-1)).toBe(
      "2025년 11월 재고 데이터를 삭제할까요?\n(처리 계획/메모 이력은 삭제되지 않습니다)",
    );
    await poll(() => toast("삭제했습니다.").count()).toBe(1);
    expect(await storedMonths()).toEqual(["2025-10"]);
    expect(await monthRow("2025-10").innerText()).toContain("조회 중");
  });

  it("types a group inline, saves it on Enter, and clears it again", async () => {
    await dataTab("품목군").click();
    const g1 = page.getByLabel("설탕(백당) 품목군1");
    const line = page.locator(".groups-tab tr", { has: g1 });
    expect(await line.innerText()).toContain("미지정");

    await g1.fill("당류");
    await g1.press("Enter");
    await poll(() => stored("itemGroups.json")).toMatchObject({
      items: { "설탕(백당)": { name: "설탕(백당)", g1: "당류", g2: "" } },
    });
    await poll(() => line.innerText()).not.toContain("미지정");

    await g1.fill("");
    await g1.press("Tab");
    await poll(() => stored("itemGroups.json")).toEqual({ v: 1, items: {} });
    await poll(() => line.innerText()).toContain("미지정");
  });

  it("applies a pasted group table with a header of its own", async () => {
    await page.getByRole("button", { name: "엑셀 붙여넣기" }).click();
    await page
      .getByLabel("품목군 표 붙여넣기")
      .fill("품명\t대분류\t중분류\n  포도당 \t당류\t단당\n신규원료\t기타\t\n");
    const card = page.locator(".group-paste");
    await poll(() => card.locator(".group-paste-summary").innerText()).toContain("연결 1");
    expect(await card.locator(".group-paste-summary").innerText()).toContain("데이터에 없는 품명 1");
    await card.getByRole("button", { name: "2건 적용" }).click();
    await poll(() => toast("품목군 2건을 반영했습니다.").count()).toBe(1);
    expect(await card.count()).toBe(0);
    expect(await stored("itemGroups.json")).toMatchObject({
      items: { 포도당: { g1: "당류", g2: "단당" }, 신규원료: { g1: "기타", g2: "" } },
    });
    await poll(() => page.getByRole("button", { name: "데이터에 없는 품명 1" }).count()).toBe(1);
  });

  it("exports every line, names without data included, while a filter is on", async () => {
    await page.getByRole("button", { name: /^품목군 미지정/ }).click();
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByRole("button", { name: "⬇ 엑셀로 내보내기" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe("품목군_기준자료_20251115_1200.xlsx");
    const path = join(downloads, "groups.xlsx");
    await download.saveAs(path);
    const book = readWorkbookBytes(new Uint8Array(readFileSync(path)));
    const grid = sheetToGrid(book.Sheets[book.SheetNames[0]]);
    expect(grid[0]).toEqual(["품명", "품목군1", "품목군2", "처음 등장", "최근 재고월"]);
    const byName = new Map(grid.slice(1).map((r) => [r[0], r]));
    expect(byName.get("신규원료")).toEqual(["신규원료", "기타", "", "데이터 없음", ""]);
    expect(byName.get("포도당")).toEqual(["포도당", "당류", "단당", "2025년 10월", "2025년 10월"]);
    expect(byName.has("수입원료(Lot 확인필요)")).toBe(false);
    expect(grid.length - 1).toBe(31);
  });

  it("saves a backup, restores it into an emptied storage, and refuses a text file", async () => {
    await dataTab("월별 데이터").click();
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByRole("button", { name: "전체 백업 파일 저장" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe("Kestrova_백업_20251115_1200.json");
    const backup = join(downloads, download.suggestedFilename());
    await download.saveAs(backup);
    await poll(() => toast(/백업 파일을 저장했습니다: Kestrova_백업_/).count()).toBe(1);

    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await poll(() => page.getByText("등록된 데이터가 없습니다.", { exact: false }).count()).toBe(1);
    expect(await page.getByRole("button", { name: "전체 백업 파일 저장" }).isDisabled()).toBe(true);

    const input = page.getByTestId("backup-file-input");
    await input.setInputFiles({
      name: "메모.json",
      mimeType: "application/json",
      buffer: Buffer.from("메모"),
    });
    await poll(() => toast(/^복원 실패: /).count()).toBe(1);
    expect(await stored("snapshots/index.json")).toBeNull();

    declineNext = true;
    await input.setInputFiles(backup);
    await poll(async () => asked.at(-1)).toBe(
      "백업 파일(1개월, 메모/이력 0건)로 현재 데이터를 모두 교체합니다. 계속할까요?",
    );
    expect(await stored("snapshots/index.json")).toBeNull();

    // The same file again: the picker was reset, so choosing it once more restores.
    await input.setInputFiles(backup);
    await poll(() => toast("백업에서 복원했습니다.").count()).toBe(1);
    expect(await storedMonths()).toEqual(["2025-10"]);
    expect(await monthRow("2025-10").locator("td").nth(1).innerText()).toBe("2025-10-15");
    expect(await stored("itemGroups.json")).toMatchObject({
      items: { 포도당: { g1: "당류" }, 신규원료: { g1: "기타" } },
    });
  });
});
