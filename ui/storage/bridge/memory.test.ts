import { describe, expect, it } from "vitest";
import { createMemoryBridge, isValidDataFileName } from "./memory";

describe("memory bridge", () => {
  it("stores files, logs every storage call and refuses names the host refuses", async () => {
    const bridge = createMemoryBridge({ files: { "lots.json": "{}" } });
    await bridge.writeText("snapshots/index.json", "[]", true);
    await expect(bridge.readText("lots.json")).resolves.toBe("{}");
    await bridge.remove("lots.json");
    await bridge.remove("lots.json");
    await expect(bridge.writeText("snapshots/undefined/x.json", "")).rejects.toBe(
      "잘못된 파일 이름: snapshots/undefined/x.json",
    );
    expect([...bridge.files]).toEqual([["snapshots/index.json", "[]"]]);
    expect(bridge.calls).toEqual([
      { op: "write", name: "snapshots/index.json", backup: true },
      { op: "read", name: "lots.json" },
      { op: "remove", name: "lots.json" },
      { op: "remove", name: "lots.json" },
      { op: "write", name: "snapshots/undefined/x.json", backup: false },
    ]);
  });

  it.each([
    ["settings.json", true],
    ["snapshots/2025-03.json", true],
    ["before-update.json", true],
    ["", false],
    [".hidden", false],
    ["..", false],
    ["snapshots/", false],
    ["/settings.json", false],
    ["backups/settings.json", false],
    ["a/b/c.json", false],
    ["설정.json", false],
    ["my file.json", false],
    ["a\\b.json", false],
  ])("name %j valid: %s", (name, valid) => {
    expect(isValidDataFileName(name)).toBe(valid);
  });
});
