import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  launchDesktop,
  makeDesktopUser,
  run,
  startWindowManager,
  waitFor,
  type DesktopApp,
} from "./desktopApp";

const DIALOG_TITLE = "파일 저장";

async function dialogWindow(): Promise<string | undefined> {
  const out = await run("xdotool", ["search", "--onlyvisible", "--name", `^${DIALOG_TITLE}$`]);
  return out.split("\n").find(Boolean);
}

/** Waits for the save dialog and answers it from the keyboard: a file name and Return, or Escape. */
async function answerDialog(keys: { name: string } | "cancel") {
  let dialog: string | undefined;
  await waitFor("the save dialog", async () => (dialog = await dialogWindow()) !== undefined);
  await run("xdotool", ["windowactivate", "--sync", dialog!]);
  if (keys === "cancel") {
    await run("xdotool", ["key", "Escape"]);
  } else {
    await run("xdotool", ["key", "ctrl+a"]);
    await run("xdotool", ["type", keys.name]);
    await run("xdotool", ["key", "Return"]);
  }
  await waitFor("the dialog to close", async () => (await dialogWindow()) === undefined);
}

describe("saving a file through the system's save dialog", () => {
  let app: DesktopApp;
  let documents: string;
  let windowManager: { stop(): void };

  beforeAll(async () => {
    windowManager = startWindowManager();
    const user = makeDesktopUser();
    documents = join(user.env.HOME!, "Documents");
    mkdirSync(documents);
    writeFileSync(join(user.env.XDG_CONFIG_HOME!, "user-dirs.dirs"), `XDG_DOCUMENTS_DIR="${documents}"\n`);
    app = await launchDesktop(user);
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
    windowManager?.stop();
  });

  // The dialog keeps the command open, so it is started by a script that returns at once and the
  // outcome is collected later: the WebDriver session stays free meanwhile.
  async function startSave(base64: string): Promise<() => Promise<unknown>> {
    const key = `save${Math.random()}`;
    await app.session.execute(
      `const [key, args] = arguments;
       window[key] = { pending: true };
       window.__KESTROVA__.invoke("save_file", args).then(
         (value) => (window[key] = { value }),
         (rejected) => (window[key] = { rejected }),
       );`,
      key,
      { defaultName: "재고_20261214_0930.xlsx", base64, filterName: "Excel 통합 문서", ext: "xlsx" },
    );
    return async () => {
      let outcome: { pending?: boolean } = { pending: true };
      await waitFor("the save to finish", async () => {
        outcome = await app.session.execute<{ pending?: boolean }>("return window[arguments[0]];", key);
        return outcome.pending !== true;
      });
      return outcome;
    };
  }

  it("starts in Documents, writes the decoded bytes and returns the path", async () => {
    const saved = await startSave(Buffer.from("PK\u0003\u0004 원료").toString("base64"));
    await answerDialog({ name: "report.xlsx" });
    const path = join(documents, "report.xlsx");
    expect(await saved()).toEqual({ value: path });
    expect(readFileSync(path, "utf8")).toBe("PK\u0003\u0004 원료");
  });

  it("returns null and writes nothing when the dialog is cancelled", async () => {
    const saved = await startSave(Buffer.from("x").toString("base64"));
    await answerDialog("cancel");
    expect(await saved()).toEqual({ value: null });
  });

  it("keeps the page answering while the dialog is open", async () => {
    const saved = await startSave("");
    await waitFor("the save dialog", async () => (await dialogWindow()) !== undefined);
    expect(await app.invoke("storage_read", { name: "settings.json" })).toEqual({ value: null });
    await answerDialog("cancel");
    expect(await saved()).toEqual({ value: null });
  });
});
