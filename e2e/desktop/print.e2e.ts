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

// GTK's print dialog, titled in the language of the test machine's locale.
const DIALOG_TITLE = /^(Print|인쇄)$/;

async function dialogWindow(): Promise<string | undefined> {
  const out = await run("xdotool", ["search", "--onlyvisible", "--name", "."]);
  for (const id of out.split("\n").filter(Boolean))
    if (DIALOG_TITLE.test((await run("xdotool", ["getwindowname", id])).trim())) return id;
  return undefined;
}

describe("printing the report in the desktop program", () => {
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

  it("opens the system's print dialog from '인쇄', and cancelling it leaves the page as it was", async () => {
    await waitFor("the report page's button", async () =>
      app.session.execute<boolean>(
        "const b = [...document.querySelectorAll('nav button')].find((b) => b.textContent.includes('보고 자료'));" +
          " if (b) b.click(); return !!document.querySelector('.report-toolbar');",
      ),
    );
    // The dialog keeps the command open, so the click is started by a script that returns at once.
    await app.session.execute(
      "setTimeout(() => [...document.querySelectorAll('.report-toolbar button')].find((b) => b.textContent === '인쇄').click(), 0); return null;",
    );
    let dialog: string | undefined;
    await waitFor("the print dialog", async () => (dialog = await dialogWindow()) !== undefined);
    await run("xdotool", ["windowactivate", "--sync", dialog!]);
    await run("xdotool", ["key", "Escape"]);
    await waitFor("the dialog to close", async () => (await dialogWindow()) === undefined);
    const toasts = await app.session.execute<string[]>(
      "return [...document.querySelectorAll('.toast')].map((t) => t.textContent);",
    );
    expect(toasts).toEqual([]);
  });
});
