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

    // Watches the workers the page starts, so the test can tell the worker read the file and not the
    // window's thread (the fallback when a worker cannot start gives the same preview).
    await app.session.execute(
      `window.__workerLog = [];
       const Native = window.Worker;
       window.Worker = function (url, options) {
         const worker = new Native(url, options);
         const log = (entry) => window.__workerLog.push(entry);
         log({ started: String(url), type: options?.type ?? "classic" });
         worker.addEventListener("message", (e) => log({ answered: e.data.id, ok: e.data.ok }));
         worker.addEventListener("error", (e) => log({ failed: e.message || "error" }));
         return worker;
       };`,
    );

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

    const workerLog = await app.session.execute<Record<string, unknown>[]>("return window.__workerLog;");
    expect(workerLog[0]).toEqual({
      started: expect.stringMatching(/^app:\/\/localhost\/assets\/upload\.worker-[\w-]+\.js$/),
      type: "module",
    });
    expect(workerLog).toContainEqual({ answered: 1, ok: true });
    expect(workerLog.filter((entry) => "failed" in entry)).toEqual([]);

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

  it("runs workers only from the program's own files", async () => {
    const outcome = await app.session.executeAsync<string>(
      `const done = arguments[arguments.length - 1];
       try {
         const url = URL.createObjectURL(new Blob(["postMessage('ran')"], { type: "text/javascript" }));
         const worker = new Worker(url);
         worker.onmessage = () => done("ran");
         worker.onerror = () => done("failed");
       } catch (error) {
         done(error.name);
       }`,
    );
    expect(outcome).toBe("SecurityError");
  });
});
