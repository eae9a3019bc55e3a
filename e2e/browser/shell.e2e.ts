import { mkdirSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { createServer, type ViteDevServer } from "vite";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { SnapshotMeta, StockRow, StockSnapshot } from "../../ui/core";
import { createMemoryBridge, saveSnapshot } from "../../ui/storage";
import { launchChromium } from "./chromium";

const ROOT = fileURLToPath(new URL("../../", import.meta.url));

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

/** A data directory with stored months, as the browser preview keeps it in local storage. */
async function dataDirectory(months: StockSnapshot[]): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of months) index = await saveSnapshot(bridge, m, index);
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

const STOCK = [
  { itemName: "원료 A", lot: "230105-01", warehouse: "1창고", qty: 1200 },
  { itemName: "원료 A", lot: "230105-01", warehouse: "2창고", qty: 300 },
  { itemName: "원료 B", lot: "250101-07", warehouse: "1창고", qty: 80.5 },
];

let browser: Browser;

beforeAll(async () => {
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
});

/** A fresh profile whose local storage holds the given files before the interface starts. */
async function openPreview(
  files: Record<string, string>,
  init?: () => void,
): Promise<[BrowserContext, Page, string[]]> {
  const context = await browser.newContext({ locale: "ko-KR" });
  await context.addInitScript((seed: Record<string, string>) => {
    // Seed once; later reloads keep what the interface wrote.
    if (sessionStorage.getItem("seeded") !== null) return;
    sessionStorage.setItem("seeded", "1");
    for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
  }, files);
  if (init !== undefined) await context.addInitScript(init);
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(inject("previewUrl"));
  return [context, page, errors];
}

const title = (page: Page) => page.locator("h1.page-title").innerText();
const navButton = (page: Page, label: string) =>
  page.getByRole("navigation", { name: "페이지" }).getByRole("button", { name: new RegExp(`^${label}`) });

describe("page shell in the browser preview", () => {
  it("starts on the data page when no month is stored", async () => {
    const [context, page, errors] = await openPreview({});
    await expect.poll(() => title(page)).toBe("데이터 관리");
    expect(await navButton(page, "대시보드").isDisabled()).toBe(true);
    expect(await navButton(page, "설정").isDisabled()).toBe(false);
    expect(await page.locator(".month-select").count()).toBe(0);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("steps back and forward through visited pages with buttons, keys and mouse buttons", async () => {
    const files = await dataDirectory([month("2025-02", STOCK), month("2025-03", STOCK)]);
    const [context, page, errors] = await openPreview(files);
    await expect.poll(() => title(page)).toBe("대시보드");
    expect(await page.getByLabel("뒤로").isDisabled()).toBe(true);
    expect(await page.locator(".nav-item .badge").first().innerText()).toBe("1");

    await navButton(page, "재고 현황").click();
    await navButton(page, "처리 계획").click();
    await expect.poll(() => title(page)).toBe("처리 계획");

    await page.getByLabel("뒤로").click();
    await expect.poll(() => title(page)).toBe("재고 현황");
    await page.keyboard.press("Alt+Shift+ArrowLeft");
    await page.waitForTimeout(300);
    expect(await title(page)).toBe("재고 현황");
    await page.keyboard.press("Alt+ArrowLeft");
    await expect.poll(() => title(page)).toBe("대시보드");
    await page.keyboard.press("Alt+ArrowLeft");
    await page.waitForTimeout(300);
    expect(await title(page)).toBe("대시보드");
    expect(page.url()).toBe(inject("previewUrl"));

    await page.keyboard.press("Alt+ArrowRight");
    await expect.poll(() => title(page)).toBe("재고 현황");
    await page.getByLabel("앞으로").click();
    await expect.poll(() => title(page)).toBe("처리 계획");
    expect(await page.getByLabel("앞으로").isDisabled()).toBe(true);

    // The mouse's back button (button 3) steps back on release.
    await page.evaluate(() => {
      for (const type of ["mousedown", "mouseup"]) {
        window.dispatchEvent(new MouseEvent(type, { button: 3, bubbles: true, cancelable: true }));
      }
    });
    await expect.poll(() => title(page)).toBe("재고 현황");

    // Going somewhere new drops the forward steps.
    await navButton(page, "보고 자료").click();
    await expect.poll(() => page.getByLabel("앞으로").isDisabled()).toBe(true);
    expect(await page.locator(".topbar .seg").count()).toBe(0);

    const base = page.getByLabel(/기준월/);
    await base.selectOption("2025-02");
    expect(await page.getByLabel(/비교/).inputValue()).toBe("");
    await base.selectOption("2025-03");
    expect(await page.getByLabel(/비교/).inputValue()).toBe("2025-02");
    expect(errors).toEqual([]);
    await context.close();
  });

  it("shows a failed settings write as an error toast that vanishes", async () => {
    const files = await dataDirectory([month("2025-03", STOCK)]);
    const [context, page, errors] = await openPreview(files, () => {
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key: string, value: string) {
        if (key === "kestrova:settings.json") throw new DOMException("용량 초과", "QuotaExceededError");
        setItem.call(this, key, value);
      };
    });
    await expect.poll(() => title(page)).toBe("대시보드");
    await page.getByRole("button", { name: "t", exact: true }).click();
    const toast = page.locator(".toast-error");
    await expect.poll(() => toast.innerText()).toBe("저장 실패: 용량 초과");
    await expect.poll(() => toast.count(), { timeout: 9000, interval: 250 }).toBe(0);
    expect(errors).toEqual([]);
    await context.close();
  });
});

// Tabs and drill-downs belong to pages that are built on top of the shell; a small page set exercises the
// shell's side of them: every tab and drill-down is a history step, and kept pages keep state and scroll.
const HARNESS = `
import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { Shell } from "/ui/shell/index.ts";
import { StoreProvider, useStore } from "/ui/store/index.ts";
import { SheetTabs } from "/ui/tables/index.ts";
import "/ui/styles.css";

function StatusPage() {
  const { tabs, setTab, openDetail } = useStore();
  const [filter, setFilter] = useState("");
  return (
    <div style={{ height: 3000 }}>
      <SheetTabs
        tabs={[{ id: "wh", label: "창고별" }, { id: "item", label: "품목별" }]}
        value={tabs.status}
        onChange={(id) => setTab("status", id)}
      />
      <input aria-label="현황 검색" value={filter} onChange={(e) => setFilter(e.target.value)} />
      <button onClick={() => openDetail({ warehouse: "1창고", label: "1창고 장기재고" })}>1창고 수량</button>
    </div>
  );
}

function DetailPage() {
  const { detailPreset, openDetail } = useStore();
  const [shown, setShown] = useState("");
  useEffect(() => setShown(detailPreset?.label ?? ""), [detailPreset?.nonce]);
  return (
    <div>
      <p data-testid="drill">{shown}</p>
      <button onClick={() => openDetail({ warehouse: "2창고", label: "2창고 장기재고" })}>2창고 수량</button>
    </div>
  );
}

createRoot(document.getElementById("root")).render(
  <StrictMode>
    <StoreProvider>
      <Shell pages={{ status: StatusPage, detail: DetailPage }} />
    </StoreProvider>
  </StrictMode>,
);
`;

describe("history through tabs and drill-downs", () => {
  let server: ViteDevServer;
  let url: string;

  beforeAll(async () => {
    const dir = `${ROOT}build/e2e-shell`;
    mkdirSync(dir, { recursive: true });
    writeFileSync(`${dir}/main.tsx`, HARNESS);
    writeFileSync(
      `${dir}/index.html`,
      '<!doctype html><html lang="ko"><body><div id="root"></div><script type="module" src="./main.tsx"></script></body></html>',
    );
    server = await createServer({
      configFile: false,
      root: ROOT,
      logLevel: "error",
      plugins: [react()],
      server: { port: 0, watch: null },
      optimizeDeps: { entries: ["build/e2e-shell/main.tsx"] },
    });
    await server.listen();
    const address = server.httpServer?.address();
    if (address === null || address === undefined || typeof address === "string") throw new Error("no port");
    url = `http://localhost:${address.port}/build/e2e-shell/index.html`;
  });

  afterAll(async () => {
    await server?.close();
  });

  it("goes back through drill-downs and tabs to the page with its filters and scroll position", async () => {
    const files = await dataDirectory([month("2025-02", STOCK), month("2025-03", STOCK)]);
    const context = await browser.newContext({ locale: "ko-KR" });
    await context.addInitScript((seed: Record<string, string>) => {
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    }, files);
    const page = await context.newPage();
    await page.goto(url);
    await expect.poll(() => title(page), { timeout: 30_000 }).toBe("대시보드");

    await navButton(page, "재고 현황").click();
    await page.getByRole("tab", { name: "품목별" }).click();
    await page.getByLabel("현황 검색").fill("원료 A");
    await page.locator(".content").evaluate((el) => (el.scrollTop = 500));
    // A click would scroll the button back into view; the figure is clicked where it stands.
    await page.getByRole("button", { name: "1창고 수량" }).dispatchEvent("click");
    await expect.poll(() => page.getByTestId("drill").innerText()).toBe("1창고 장기재고");
    await page.getByRole("button", { name: "2창고 수량" }).click();
    await expect.poll(() => page.getByTestId("drill").innerText()).toBe("2창고 장기재고");

    await page.getByLabel("뒤로").click();
    await expect.poll(() => page.getByTestId("drill").innerText()).toBe("1창고 장기재고");
    await page.getByLabel("뒤로").click();
    await expect.poll(() => title(page)).toBe("재고 현황");
    expect(await page.getByLabel("현황 검색").inputValue()).toBe("원료 A");
    expect(await page.locator(".content").evaluate((el) => el.scrollTop)).toBe(500);
    expect(await page.getByRole("tab", { selected: true }).innerText()).toBe("품목별");

    await page.getByLabel("뒤로").click();
    await expect.poll(() => page.getByRole("tab", { selected: true }).innerText()).toBe("창고별");
    await expect
      .poll(() =>
        page.evaluate(() => JSON.parse(localStorage.getItem("kestrova:settings.json") ?? "{}").statusView),
      )
      .toBe("wh");
    await page.keyboard.press("Alt+ArrowRight");
    await expect.poll(() => page.getByRole("tab", { selected: true }).innerText()).toBe("품목별");
    await page.keyboard.press("Alt+ArrowRight");
    await page.keyboard.press("Alt+ArrowRight");
    await expect.poll(() => page.getByTestId("drill").innerText()).toBe("2창고 장기재고");
    await context.close();
  });
});
