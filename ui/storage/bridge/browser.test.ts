// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createBrowserBridge } from "./browser";

describe("browser bridge", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => vi.useRealTimers());

  it("keeps data files in local storage under the kestrova: prefix", async () => {
    const bridge = createBrowserBridge();
    expect(bridge.kind).toBe("browser");
    await expect(bridge.readText("settings.json")).resolves.toBeNull();
    await bridge.writeText("snapshots/2025-03.json", '{"v":1,"한글":"값"}', true);
    expect(localStorage.getItem("kestrova:snapshots/2025-03.json")).toBe('{"v":1,"한글":"값"}');
    await expect(bridge.readText("snapshots/2025-03.json")).resolves.toBe('{"v":1,"한글":"값"}');
    await bridge.remove("snapshots/2025-03.json");
    await expect(bridge.readText("snapshots/2025-03.json")).resolves.toBeNull();
  });

  it.each([
    ["a missing file", null, null],
    ["an empty file", "", null],
    ["JSON", '{"v":1,"한글":"값"}', { value: { v: 1, 한글: "값" } }],
    ["a broken file", '{"v":', { invalid: expect.any(String) as unknown }],
  ])("reads %s as JSON", async (_, stored, expected) => {
    if (stored !== null) localStorage.setItem("kestrova:lots.json", stored);
    await expect(createBrowserBridge().readJson("lots.json")).resolves.toEqual(expected);
  });

  it("refuses the host-only features with plain texts", async () => {
    const bridge = createBrowserBridge();
    const failure = (p: Promise<unknown>) => p.catch((e: unknown) => e);
    expect(await failure(bridge.checkUpdate("https://u/latest.json", ""))).toBe(
      "브라우저 미리보기에서는 업데이트를 사용할 수 없습니다.",
    );
    expect(await failure(bridge.installUpdate(() => undefined))).toBe(
      "브라우저 미리보기에서는 업데이트를 사용할 수 없습니다.",
    );
    expect(await failure(bridge.checkRollback("https://u/latest.json", ""))).toBe(
      "브라우저 미리보기에서는 이전 버전으로 되돌릴 수 없습니다.",
    );
    await expect(bridge.appInfo()).resolves.toEqual({
      version: "1.5.3",
      defaultUpdateUrl: "",
      dataDir: "(브라우저 미리보기 - localStorage)",
    });
  });

  it("alerts instead of opening the data folder and opens links without an opener", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    const bridge = createBrowserBridge();
    await bridge.openDataDir();
    await bridge.openExternal("https://example.com/");
    expect(alert).toHaveBeenCalledWith("브라우저 미리보기에서는 데이터 폴더를 열 수 없습니다.");
    expect(open).toHaveBeenCalledWith("https://example.com/", "_blank", "noopener,noreferrer");
  });

  it("downloads saved bytes through a temporary link and releases its address after a second", async () => {
    vi.useFakeTimers();
    const { createObjectURL, revokeObjectURL } = URL;
    const created: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => {
      created.push(blob);
      return "blob:saved";
    });
    URL.revokeObjectURL = vi.fn();
    const clicks: HTMLAnchorElement[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicks.push(this);
    });

    const name = await createBrowserBridge().saveFile(
      "표_20250301_0930.xlsx",
      Uint8Array.of(1, 2),
      "Excel",
      "xlsx",
    );

    expect(name).toBe("표_20250301_0930.xlsx");
    expect(clicks[0].download).toBe("표_20250301_0930.xlsx");
    expect(clicks[0].href).toBe("blob:saved");
    expect(created[0].type).toBe("application/octet-stream");
    expect(created[0].size).toBe(2);
    vi.advanceTimersByTime(999);
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:saved");
    click.mockRestore();
    Object.assign(URL, { createObjectURL, revokeObjectURL });
  });
});
