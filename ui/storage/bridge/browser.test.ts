// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createBrowserBridge } from "./browser";
import type { OverflowStore } from "./overflow";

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

/** Local storage with room for `limit` characters of keys and values. */
class SmallStorage {
  private readonly items = new Map<string, string>();
  constructor(private readonly limit: number) {}
  get length() {
    return this.items.size;
  }
  key(i: number) {
    return [...this.items.keys()][i] ?? null;
  }
  getItem(k: string) {
    return this.items.get(k) ?? null;
  }
  setItem(k: string, v: string) {
    let used = k.length + v.length;
    for (const [other, text] of this.items) if (other !== k) used += other.length + text.length;
    if (used > this.limit) throw new DOMException("용량 초과", "QuotaExceededError");
    this.items.set(k, v);
  }
  removeItem(k: string) {
    this.items.delete(k);
  }
}

function memoryOverflow() {
  const files = new Map<string, string>();
  const store: OverflowStore = {
    holdsFiles: async () => files.size > 0,
    get: async (name) => files.get(name),
    put: async (name, text) => void files.set(name, text),
    delete: async (name) => void files.delete(name),
  };
  return { files, store };
}

describe("browser bridge when local storage is full", () => {
  const month = (n: number) => `{"v":1,"rows":"${"행".repeat(n)}"}`;

  it("moves every month to the overflow once one does not fit, and keeps them there", async () => {
    const storage = new SmallStorage(200);
    const overflow = memoryOverflow();
    const bridge = createBrowserBridge({ localStorage: storage } as unknown as Window, overflow.store);
    await bridge.writeText("snapshots/2025-02.json", month(30));
    expect(storage.getItem("kestrova:snapshots/2025-02.json")).toBe(month(30));
    expect(overflow.files.size).toBe(0);

    await bridge.writeText("snapshots/2025-03.json", month(300));
    expect(storage.length).toBe(0);
    expect([...overflow.files.keys()].sort()).toEqual(["snapshots/2025-02.json", "snapshots/2025-03.json"]);
    await expect(bridge.readText("snapshots/2025-02.json")).resolves.toBe(month(30));
    await expect(bridge.readText("snapshots/2025-03.json")).resolves.toBe(month(300));

    // Even a month that would fit goes where the others are, so local storage stays small.
    await bridge.writeText("snapshots/2025-04.json", month(1));
    expect(storage.length).toBe(0);
    await expect(bridge.readText("snapshots/2025-04.json")).resolves.toBe(month(1));
    await bridge.remove("snapshots/2025-04.json");
    await expect(bridge.readText("snapshots/2025-04.json")).resolves.toBeNull();
    await expect(bridge.readText("snapshots/2025-05.json")).resolves.toBeNull();
  });

  it("moves months out to make room for a small file, and fails as the browser does when none is left", async () => {
    const storage = new SmallStorage(200);
    const overflow = memoryOverflow();
    const bridge = createBrowserBridge({ localStorage: storage } as unknown as Window, overflow.store);
    await bridge.writeText("snapshots/2025-03.json", month(60));
    await bridge.writeText("settings.json", "x".repeat(60));

    await bridge.writeText("lots.json", "y".repeat(60));
    expect(storage.getItem("kestrova:snapshots/2025-03.json")).toBeNull();
    expect(storage.getItem("kestrova:lots.json")).toBe("y".repeat(60));
    await expect(bridge.readText("snapshots/2025-03.json")).resolves.toBe(month(60));

    const failure = await bridge.writeText("itemGroups.json", "z".repeat(100)).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(DOMException);
    expect((failure as DOMException).name).toBe("QuotaExceededError");
    await expect(bridge.readText("settings.json")).resolves.toBe("x".repeat(60));
  });

  it("fails with the browser's own error where the browser offers no overflow", async () => {
    const bridge = createBrowserBridge({ localStorage: new SmallStorage(50) } as unknown as Window, null);
    const failure = await bridge.writeText("snapshots/2025-03.json", month(60)).catch((e: unknown) => e);
    expect((failure as DOMException).name).toBe("QuotaExceededError");
  });
});
