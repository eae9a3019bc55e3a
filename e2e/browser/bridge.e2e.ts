import type { Browser } from "playwright-core";
import { build, type Rolldown } from "vite";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { version } from "../../package.json";
import { launchChromium } from "./chromium";

// The shipped bundle keeps its modules private, so the bridge is bundled on its own and loaded into the
// served page, where it meets the same origin and the same local storage as the interface.
async function bridgeScript(): Promise<string> {
  const result = await build({
    configFile: false,
    logLevel: "error",
    build: {
      write: false,
      minify: false,
      lib: { entry: "ui/storage/bridge/index.ts", formats: ["iife"], name: "KestrovaBridge" },
    },
  });
  const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
  const chunk = outputs[0].output.find((item) => item.type === "chunk");
  if (chunk === undefined) throw new Error("bridge bundle is empty");
  return chunk.code;
}

describe("host bridge in the browser preview", () => {
  let browser: Browser;
  let script: string;
  beforeAll(async () => {
    [browser, script] = await Promise.all([launchChromium(), bridgeScript()]);
  });
  afterAll(async () => {
    await browser?.close();
  });

  it("runs the interface on the browser bridge", async () => {
    const page = await browser.newPage();
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(inject("previewUrl"));

    await page.getByTestId("app-version").getByText(version).waitFor();
    expect(await page.getByTestId("bridge-kind").textContent()).toBe("browser");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("writes and reads a data file through local storage", async () => {
    const page = await browser.newPage();
    await page.goto(inject("previewUrl"));
    await page.addScriptTag({ content: script });

    const content = '{"v":1,"meta":{"month":"2025-03"},"품목":"원료 A"}';
    const result = await page.evaluate(async (text) => {
      const { selectHostBridge } = (
        window as unknown as { KestrovaBridge: typeof import("../../ui/storage") }
      ).KestrovaBridge;
      const bridge = selectHostBridge(window);
      const before = await bridge.readText("snapshots/2025-03.json");
      await bridge.writeText("snapshots/2025-03.json", text, true);
      return {
        kind: bridge.kind,
        before,
        after: await bridge.readText("snapshots/2025-03.json"),
        raw: localStorage.getItem("kestrova:snapshots/2025-03.json"),
      };
    }, content);

    expect(result).toEqual({ kind: "browser", before: null, after: content, raw: content });
    await page.reload();
    expect(await page.evaluate(() => localStorage.getItem("kestrova:snapshots/2025-03.json"))).toBe(content);
    await page.close();
  });
});
