// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { selectHostBridge } from "./select";

describe("selectHostBridge", () => {
  it("chooses the desktop bridge when the host's entry point is present", async () => {
    const global = Object.create(window) as Window;
    global.__KESTROVA__ = { invoke: async (command) => `answer to ${command}`, channel: () => 1 };
    const bridge = selectHostBridge(global);
    expect(bridge.kind).toBe("desktop");
    await expect(bridge.readText("settings.json")).resolves.toBe("answer to storage_read");
  });

  it.each([undefined, null, {}, { invoke: () => Promise.resolve(null) }])(
    "falls back to the browser bridge for %o",
    (entry) => {
      const global = Object.create(window) as Window;
      (global as { __KESTROVA__?: unknown }).__KESTROVA__ = entry;
      expect(selectHostBridge(global).kind).toBe("browser");
    },
  );
});
