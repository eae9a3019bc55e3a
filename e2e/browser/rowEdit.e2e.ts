import type { Browser, BrowserContext, Dialog, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { StockRow, StockSnapshot } from "../../ui/core";
import { createMemoryBridge, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

const LINES: Omit<StockRow, "uid">[] = [
  { itemName: "원료 A", warehouse: "1창고", lot: "250101001", qty: 100, src: 2 },
  { itemName: "원료 A", warehouse: "2창고", lot: "250101001", qty: 50, src: 3 },
  { itemName: "원료 A", warehouse: "3창고", lot: "250101001", qty: 25, src: 4 },
  { itemName: "원료 B", warehouse: "1창고", lot: "240601002", qty: 300, src: 5 },
  { itemName: "원료 C", warehouse: "1창고", lot: "230301003", qty: 80, src: 6 },
];

const UPLOADED: StockSnapshot = {
  month: "2025-03",
  baseDate: "2025-03-31",
  fileName: "재고_2025-03.xlsx",
  importedAt: "2025-04-01T00:00:00.000Z",
  hasAmount: false,
  hasItemCode: false,
  hasUnit: false,
  rowCount: LINES.length,
  totalQty: LINES.reduce((s, r) => s + r.qty, 0),
  rows: LINES.map((r, i) => ({ ...r, uid: `o${i}` })),
  importReport: null,
  edits: null,
};

/** The month as the browser preview keeps it in local storage. */
async function storedFiles(): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  await saveSnapshot(bridge, UPLOADED, []);
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

let browser: Browser;
let context: BrowserContext;
let page: Page;
const errors: string[] = [];

beforeAll(async () => {
  browser = await launchChromium();
  context = await browser.newContext({ locale: "ko-KR", timezoneId: "Asia/Seoul" });
  await context.addInitScript(
    (seed: Record<string, string>) => {
      // Seed once; the reload at the end must find what the interface wrote.
      if (sessionStorage.getItem("seeded") !== null) return;
      sessionStorage.setItem("seeded", "1");
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    },
    await storedFiles(),
  );
  page = await context.newPage();
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(inject("previewUrl"));
  await openDetailList();
});

afterAll(async () => {
  await browser?.close();
});

async function openDetailList() {
  await page
    .getByRole("navigation", { name: "페이지" })
    .getByRole("button", { name: /^세부 리스트/ })
    .click();
  await page.locator("h1.page-title", { hasText: "세부 리스트" }).waitFor();
}

const lines = () => page.locator(".table-card .dt tbody tr");
const line = (...texts: string[]) => texts.reduce((l, t) => l.filter({ hasText: t }), lines());
const lineCount = () => lines().count();
const dialog = () => page.getByRole("dialog");
const toastShown = (text: string) => page.locator(".toasts").getByText(text, { exact: true }).count();
const editTag = (l: ReturnType<typeof line>) => l.locator(".edit-tag").allInnerTexts();

/** Answers the next confirm prompt and hands back its text. */
function answerNextPrompt(accept: boolean): Promise<string> {
  return new Promise((done) => {
    page.once("dialog", (d: Dialog) => {
      done(d.message());
      void (accept ? d.accept() : d.dismiss());
    });
  });
}

async function fillEditor(fields: Record<string, string>) {
  for (const [label, value] of Object.entries(fields))
    await dialog()
      .getByLabel(new RegExp(`^${label}`))
      .fill(value);
}

describe("correcting a month in the detail list of the browser preview", () => {
  it("adds a line, refusing a duplicate first", async () => {
    await expect.poll(lineCount).toBe(5);
    await page.getByRole("button", { name: "＋ 행 추가" }).click();
    expect(await dialog().getByRole("heading").innerText()).toBe("행 추가 (2025년 03월)");
    await fillEditor({ 품명: "원료 B", 창고: "1창고", Lot: "240601002", 수량: "10" });
    await expect
      .poll(() => dialog().getByRole("alert").innerText())
      .toBe("같은 품명·창고·Lot 행이 이미 있습니다 (수량 300 kg). 그 행의 수량을 수정하세요.");
    expect(await dialog().getByRole("button", { name: "저장" }).isDisabled()).toBe(true);

    await fillEditor({ Lot: "250301009" });
    await dialog().getByRole("button", { name: "저장" }).click();
    await expect.poll(() => toastShown("행을 추가했습니다.")).toBe(1);
    expect(await dialog().count()).toBe(0);
    expect(await editTag(line("250301009"))).toEqual(["추가"]);
  });

  it("edits a line and puts its uploaded values back", async () => {
    await line("원료 C").getByRole("button", { name: "행 수정" }).click();
    await fillEditor({ 수량: "90" });
    await dialog().getByRole("button", { name: "저장" }).click();
    await expect.poll(() => editTag(line("원료 C"))).toEqual(["수정"]);
    expect(await line("원료 C").locator(".edit-tag").getAttribute("title")).toBe(
      "원본: 원료 C / 1창고 / 230301003 / 수량 80 kg",
    );

    await line("원료 C").getByRole("button", { name: "행 수정" }).click();
    expect(
      await dialog()
        .getByText(/^업로드 원본 \(엑셀 6행\)/)
        .innerText(),
    ).toBe("업로드 원본 (엑셀 6행): 원료 C / 1창고 / 230301003 / 수량 80 kg");
    await dialog().getByRole("button", { name: "원본 값으로" }).click();
    expect(await dialog().getByLabel(/^수량/).inputValue()).toBe("80");
    await dialog().getByRole("button", { name: "저장" }).click();
    await expect.poll(() => editTag(line("원료 C"))).toEqual([]);
  });

  it("deletes selected lines only once the question is answered with OK", async () => {
    await line("원료 C").getByLabel("선택").check();
    await line("250301009").getByLabel("선택").check();
    await expect.poll(() => page.getByText("2건 선택").count()).toBe(1);

    const declined = answerNextPrompt(false);
    await page.getByRole("button", { name: "🗑 선택 행 삭제" }).click();
    expect(await declined).toBe(
      "2개 행을 2025년 3월 데이터에서 삭제할까요?\n(삭제한 행은 아래 '삭제한 행'에서 복원할 수 있습니다)",
    );
    expect(await lineCount()).toBe(6);
    expect(await page.getByText("2건 선택").count()).toBe(1);

    const accepted = answerNextPrompt(true);
    await page.getByRole("button", { name: "🗑 선택 행 삭제" }).click();
    await accepted;
    await expect.poll(() => toastShown("2개 행을 삭제했습니다.")).toBe(1);
    expect(await lineCount()).toBe(4);
    expect(await page.getByRole("toolbar", { name: "선택한 행 일괄 작업" }).count()).toBe(0);
    expect(await page.getByTestId("deleted-rows").getByRole("heading").innerText()).toBe("삭제한 행 (2건)");
  });

  it("restores a deleted line, but not over a line that took its place", async () => {
    const card = page.getByTestId("deleted-rows");
    await card.getByRole("button", { name: "펼치기" }).click();
    expect(await card.locator("tbody tr").allInnerTexts()).toEqual([
      expect.stringMatching(/^6\s+원료 C\s+1창고\s+230301003\s+80\s+복원$/),
      expect.stringMatching(/^추가\s+원료 B\s+1창고\s+250301009\s+10\s+복원$/),
    ]);
    await card.locator("tr", { hasText: "원료 C" }).getByRole("button", { name: "복원" }).click();
    await expect.poll(() => toastShown("복원했습니다.")).toBe(1);
    expect(await line("원료 C").count()).toBe(1);

    await page.getByRole("button", { name: "＋ 행 추가" }).click();
    await fillEditor({ 품명: "원료 B", 창고: "1창고", Lot: "250301009", 수량: "7" });
    await dialog().getByRole("button", { name: "저장" }).click();
    await expect.poll(() => dialog().count()).toBe(0);
    await card.getByRole("button", { name: "복원" }).click();
    await expect
      .poll(() =>
        toastShown(
          "복원 실패: 같은 품명·창고·Lot 행이 이미 있습니다 (수량 7 kg). 그 행의 수량을 수정하세요.",
        ),
      )
      .toBe(1);
    expect(await line("250301009").count()).toBe(1);
    expect(await card.getByRole("heading").innerText()).toBe("삭제한 행 (1건)");
  });

  it("sets one plan for three lines of one Lot with one history entry, and adds a memo", async () => {
    for (const warehouse of ["1창고", "2창고", "3창고"])
      await line("원료 A", warehouse).getByLabel("선택").check();
    await page.getByLabel("처리 계획 일괄 지정").selectOption("review");
    await expect.poll(() => toastShown("3건의 처리 계획을 변경했습니다.")).toBe(1);
    expect(await page.getByLabel("처리 계획 일괄 지정").inputValue()).toBe("");
    expect(await line("원료 A", "2창고").getByLabel("처리 계획").inputValue()).toBe("review");

    await page.getByRole("button", { name: "✎ 메모 일괄 추가" }).click();
    expect(await dialog().getByRole("heading").innerText()).toBe("메모 일괄 추가 (3건)");
    await dialog().getByLabel("메모").fill("  다음 생산에 우선 사용  ");
    await dialog().getByRole("button", { name: "저장" }).click();
    await expect.poll(() => toastShown("3건에 메모를 추가했습니다.")).toBe(1);
    expect(await page.getByText("3건 선택").count()).toBe(1);

    await line("원료 A", "1창고").locator("td").nth(2).click();
    await expect
      .poll(() => page.getByRole("heading", { name: /^관리 이력/ }).innerText())
      .toBe("관리 이력 (2)");
    expect(await page.locator(".history li").allInnerTexts()).toEqual([
      expect.stringContaining("다음 생산에 우선 사용"),
      expect.stringContaining("처리 계획 변경: 미지정 → 검토"),
    ]);
    await page.keyboard.press("Escape");

    // A line's own drop-down acts at once and never opens the Lot panel.
    await line("원료 B", "240601002").getByLabel("사유").selectOption("discontinued");
    await expect.poll(() => line("원료 B", "240601002").getByLabel("사유").inputValue()).toBe("discontinued");
    expect(await page.getByRole("heading", { name: /^관리 이력/ }).count()).toBe(0);
  });

  it("finds every change again after a reload", async () => {
    await page.reload();
    await openDetailList();
    await expect.poll(lineCount).toBe(6);
    expect(await editTag(line("250301009"))).toEqual(["추가"]);
    expect(await line("250301009").innerText()).toContain("7");
    expect(await editTag(line("원료 C"))).toEqual([]);
    expect(await line("원료 A", "3창고").getByLabel("처리 계획").inputValue()).toBe("review");
    expect(await line("원료 A", "3창고").innerText()).toContain("다음 생산에 우선 사용");
    expect(await line("원료 B", "240601002").getByLabel("사유").inputValue()).toBe("discontinued");
    expect(await page.getByTestId("deleted-rows").getByRole("heading").innerText()).toBe("삭제한 행 (1건)");
    expect(errors).toEqual([]);
  });
});
