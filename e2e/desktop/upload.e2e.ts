import { existsSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchDesktop, waitFor, type DesktopApp } from "./desktopApp";

const STOCK_XLSX = resolve("ui/import/fixtures/stock.xlsx");

async function post(url: string, body: unknown): Promise<unknown> {
  const response = await fetch(url, {
    method: "POST",
    headers: { "Content-Type": "application/json; charset=utf-8" },
    body: JSON.stringify(body),
  });
  const payload = (await response.json()) as { value: unknown };
  if (!response.ok) throw new Error(`WebDriver ${url}: ${JSON.stringify(payload.value)}`);
  return payload.value;
}

describe("the monthly upload in the desktop program", () => {
  let app: DesktopApp;

  beforeAll(async () => {
    app = await launchDesktop();
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
  });

  const pageText = () => app.session.execute<string>("return document.body.innerText;");

  it("reads a workbook through the file picker's input and writes the month file", async () => {
    await waitFor("the upload card", async () => (await pageText()).includes("월별 재고 파일 업로드"));

    // React sees a value only through the native setter followed by an input event.
    await app.session.execute(
      `const input = document.querySelector('input[aria-label="업로드할 달"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "2025-03");
       input.dispatchEvent(new Event("input", { bubbles: true }));`,
    );
    await waitFor("the chosen month", async () => (await pageText()).includes("2025년 3월 파일 선택"));

    // The file picker's input, given a file the way a user's choice gives it (WebDriver "send keys").
    // The shared session client has no element commands yet; its driver address is all they need.
    const driver = (app.session as unknown as { base: string }).base;
    const session = `${driver}/session/${app.session.id}`;
    const found = await post(`${session}/element`, {
      using: "css selector",
      value: '[data-testid="stock-file-input"]',
    });
    const element = Object.values(found as Record<string, string>)[0];
    await post(`${session}/element/${element}/value`, { text: STOCK_XLSX });
    await waitFor(
      "the upload preview",
      async () => (await pageText()).includes("업로드 확인: stock.xlsx"),
      60_000,
    );

    const save = `return [...document.querySelectorAll("button")].find((b) => b.textContent === "2025년 3월 저장");`;
    await waitFor("the save button", () =>
      app.session.execute<boolean>(`const b = (() => { ${save} })(); return b !== undefined && !b.disabled;`),
    );
    await app.session.execute(`(() => { ${save} })().click();`);

    const monthFile = join(app.user.dataDir, "snapshots", "2025-03.json");
    await waitFor("the month file", () => existsSync(monthFile));
    const stored = JSON.parse(readFileSync(monthFile, "utf8")) as {
      meta: { month: string; rowCount: number; fileName: string };
      rows: unknown[];
    };
    expect(stored.meta).toMatchObject({ month: "2025-03", rowCount: 6, fileName: "stock.xlsx" });
    expect(stored.rows).toHaveLength(6);
    // The index is written by the next command after the month file: read it once the save is done.
    await waitFor("the saved toast", async () => /2025년 3월 재고 6건을 저장했습니다/.test(await pageText()));
    const index = JSON.parse(
      readFileSync(join(app.user.dataDir, "snapshots", "index.json"), "utf8"),
    ) as unknown;
    expect(JSON.stringify(index)).toContain("2025-03");
  });
});
