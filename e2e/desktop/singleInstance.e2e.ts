import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  launchDesktop,
  programWindows,
  run,
  startProgram,
  startWindowManager,
  waitFor,
  type DesktopApp,
} from "./desktopApp";

// Minimising and focusing need a window manager; Xvfb alone has none.
describe("a second start of the program", () => {
  let windowManager: { stop(): void };
  let app: DesktopApp;

  beforeAll(async () => {
    windowManager = startWindowManager();
    app = await launchDesktop();
    await waitFor("the window", async () => (await programWindows()).length === 1);
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
    windowManager?.stop();
  });

  it("hands over to the running program and ends at once without a window", async () => {
    expect(await startProgram(app.user)).toEqual({ code: 0, stderr: "" });
    expect(await programWindows()).toHaveLength(1);
    expect(await app.session.windowHandles()).toHaveLength(1);
    expect(await app.invoke("storage_read", { name: "settings.json" })).toEqual({ value: null });
  });

  it("brings the minimised window back, in front and focused", async () => {
    const [window] = await programWindows();
    await run("xdotool", ["windowminimize", window]);
    await waitFor("the window to be minimised", async () => (await programWindows()).length === 0);

    expect(await startProgram(app.user)).toEqual({ code: 0, stderr: "" });
    await waitFor("the window to come back", async () => (await programWindows()).includes(window));
    await waitFor(
      "the window to have the focus",
      async () => (await run("xdotool", ["getactivewindow"])).trim() === window,
    );
  });
});
