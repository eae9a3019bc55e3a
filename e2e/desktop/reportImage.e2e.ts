import { spawn } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { reportSeed } from "../browser/reportSeed";
import {
  launchDesktop,
  makeDesktopUser,
  run,
  startWindowManager,
  waitFor,
  type DesktopApp,
} from "./desktopApp";

const DIALOG_TITLE = "파일 저장";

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

/** The X clipboard's content of one type, as bytes (empty when it holds none). */
function readClipboard(type: string): Promise<Buffer> {
  return new Promise((done, fail) => {
    const child = spawn("xclip", ["-selection", "clipboard", "-t", type, "-o"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    const chunks: Buffer[] = [];
    child.stdout.on("data", (chunk: Buffer) => chunks.push(chunk));
    child.on("error", fail);
    child.on("exit", () => done(Buffer.concat(chunks)));
  });
}

async function dialogWindow(): Promise<string | undefined> {
  const out = await run("xdotool", ["search", "--onlyvisible", "--name", `^${DIALOG_TITLE}$`]);
  return out.split("\n").find(Boolean);
}

describe("report image in the desktop program", () => {
  let app: DesktopApp;
  let windowManager: { stop(): void };

  beforeAll(async () => {
    windowManager = startWindowManager();
    const user = makeDesktopUser();
    for (const [key, text] of Object.entries(reportSeed())) {
      const file = join(user.dataDir, key.replace(/^kestrova:/, ""));
      mkdirSync(dirname(file), { recursive: true });
      writeFileSync(file, text);
    }
    app = await launchDesktop(user);
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
    windowManager?.stop();
  });

  const toasts = () =>
    app.session.execute<string[]>(
      "return [...document.querySelectorAll('.toast')].map((t) => t.textContent);",
    );

  /** A real click through WebDriver, so that the page sees the user's gesture. */
  async function click(xpath: string): Promise<void> {
    const driver = (app.session as unknown as { base: string }).base;
    const session = `${driver}/session/${app.session.id}`;
    const found = await post(`${session}/element`, { using: "xpath", value: xpath });
    const element = Object.values(found as Record<string, string>)[0];
    await post(`${session}/element/${element}/click`, {});
  }

  it("copies the first table as a PNG, or offers it as a file when the web view refuses", async () => {
    await waitFor("the stored months", async () =>
      app.session.execute<boolean>(
        "return [...document.querySelectorAll('nav button')].some((b) => b.textContent.includes('보고 자료')) && !!document.querySelector('.topbar-right');",
      ),
    );
    await click("//nav//button[contains(., '보고 자료')]");
    await waitFor("the report page", async () =>
      app.session.execute<boolean>("return document.querySelector('.report-card tbody tr') !== null;"),
    );
    const bodyRows = await app.session.execute<number>(
      "return document.querySelectorAll('.report-card')[0].querySelectorAll('tbody tr').length;",
    );
    await click("(//section[contains(@class, 'report-card')])[1]//button[normalize-space(.)='이미지 복사']");

    let path: "clipboard" | "dialog" | undefined;
    await waitFor("the clipboard or the save dialog", async () => {
      if ((await toasts()).some((t) => t.startsWith("이미지를 복사했습니다"))) path = "clipboard";
      else if ((await dialogWindow()) !== undefined) path = "dialog";
      return path !== undefined;
    });
    console.info(`report image in the desktop web view: ${path}`);

    if (path === "clipboard") {
      const png = await readClipboard("image/png");
      expect(png.subarray(1, 4).toString("latin1")).toBe("PNG");
      // The IHDR chunk holds width and height; three review lines sit under the table.
      expect(png.readUInt32BE(16) % 2).toBe(0);
      expect(png.readUInt32BE(20)).toBe(2 * (40 + 26 * (bodyRows + 1) + 10 + 21 * 3 + 14));
    } else {
      const dialog = (await dialogWindow())!;
      await run("xdotool", ["windowactivate", "--sync", dialog]);
      await run("xdotool", ["key", "Escape"]);
      await waitFor("the dialog to close", async () => (await dialogWindow()) === undefined);
      // A cancelled save is silent: give a late toast the time to show before looking.
      await new Promise((r) => setTimeout(r, 1500));
      expect(await toasts()).toEqual([]);
    }
  });
});
