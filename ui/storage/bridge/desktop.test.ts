import { describe, expect, it, vi } from "vitest";
import type { HostTransport } from "./contract";
import { bytesToBase64, createDesktopBridge, installProgressHandler } from "./desktop";

function fakeHost(answer: (command: string, args: Record<string, unknown>) => unknown = () => null) {
  const sent: { command: string; args: Record<string, unknown> }[] = [];
  const channels: ((message: unknown) => void)[] = [];
  const transport: HostTransport = {
    invoke: async (command, args) => {
      sent.push({ command, args });
      return answer(command, args);
    },
    channel: (onMessage) => channels.push(onMessage) + 6,
  };
  return { transport, sent, channels };
}

const bytes = (length: number) => Uint8Array.from({ length }, (_, i) => (i * 7 + 3) % 256);

describe("desktop bridge", () => {
  it("sends each method as its command with exactly the named arguments", async () => {
    const { transport, sent } = fakeHost();
    const bridge = createDesktopBridge(transport);
    await bridge.readText("settings.json");
    await bridge.readJson("snapshots/2025-03.json");
    await bridge.writeText("lots.json", "{}");
    await bridge.writeText("settings.json", "{}", true);
    await bridge.remove("snapshots/2025-03.json");
    await bridge.saveFile("표.xlsx", Uint8Array.of(1, 2, 3), "Excel", "xlsx");
    await bridge.appInfo();
    await bridge.openDataDir();
    await bridge.openExternal("https://example.com/");
    await bridge.printPage();
    await bridge.checkUpdate("https://u.example/latest.json", "");
    await bridge.checkRollback("https://u.example/previous.json", "http://proxy:8080");
    expect(bridge.kind).toBe("desktop");
    expect(sent).toEqual([
      { command: "storage_read", args: { name: "settings.json" } },
      { command: "storage_read_json", args: { name: "snapshots/2025-03.json" } },
      { command: "storage_write", args: { name: "lots.json", content: "{}", backup: false } },
      { command: "storage_write", args: { name: "settings.json", content: "{}", backup: true } },
      { command: "storage_remove", args: { name: "snapshots/2025-03.json" } },
      {
        command: "save_file",
        args: { defaultName: "표.xlsx", base64: "AQID", filterName: "Excel", ext: "xlsx" },
      },
      { command: "app_info", args: {} },
      { command: "open_data_dir", args: {} },
      { command: "open_external", args: { url: "https://example.com/" } },
      { command: "print_page", args: {} },
      { command: "check_update", args: { url: "https://u.example/latest.json", proxy: "" } },
      {
        command: "check_rollback",
        args: { url: "https://u.example/previous.json", proxy: "http://proxy:8080" },
      },
    ]);
  });

  it("returns the host's values unchanged", async () => {
    const info = { version: "1.5.3", defaultUpdateUrl: "https://u.example/latest.json", dataDir: "/d" };
    const offered = { version: "1.6.0", currentVersion: "1.5.3", notes: "", date: null, installable: true };
    const { transport } = fakeHost(
      (command) =>
        ({ storage_read: "본문", app_info: info, check_update: offered, save_file: null })[command] ?? null,
    );
    const bridge = createDesktopBridge(transport);
    await expect(bridge.readText("a.json")).resolves.toBe("본문");
    await expect(bridge.appInfo()).resolves.toEqual(info);
    await expect(bridge.checkUpdate("u", "")).resolves.toEqual(offered);
    await expect(bridge.saveFile("x.png", new Uint8Array(), "PNG", "png")).resolves.toBeNull();
  });

  it("prints through the web view when the host has no print dialog of its own", async () => {
    const print = vi.fn();
    vi.stubGlobal("print", print);
    const transport: HostTransport = {
      invoke: () => Promise.reject("인쇄 창을 열 수 없습니다."),
      channel: () => 1,
    };
    await createDesktopBridge(transport).printPage();
    expect(print).toHaveBeenCalledOnce();
    vi.unstubAllGlobals();
  });

  it("passes a failure text through as the plain string", async () => {
    const transport: HostTransport = {
      invoke: () => Promise.reject("settings.json 저장 실패: No space left on device"),
      channel: () => 1,
    };
    const failure = await createDesktopBridge(transport)
      .writeText("settings.json", "{}")
      .catch((e: unknown) => e);
    expect(failure).toBe("settings.json 저장 실패: No space left on device");
  });

  it("opens a progress channel and sends its id as onEvent", async () => {
    const { transport, sent, channels } = fakeHost();
    const onProgress = vi.fn();
    await createDesktopBridge(transport).installUpdate(onProgress);
    expect(sent).toEqual([{ command: "install_update", args: { onEvent: 7 } }]);
    channels[0]({ event: "started", data: { contentLength: 10 } });
    expect(onProgress).toHaveBeenCalledWith(0, 10);
  });
});

describe("bytesToBase64", () => {
  it.each([0, 1, 2, 3, 32767, 32768, 32769, 100000])("equals a one-piece encoding for %i bytes", (n) => {
    const data = bytes(n);
    expect(bytesToBase64(data)).toBe(Buffer.from(data).toString("base64"));
  });

  it("leaves the work to the engine's own encoder where there is one", () => {
    const data = Object.assign(bytes(4), { toBase64: () => "engine" });
    expect(bytesToBase64(data)).toBe("engine");
  });
});

describe("installProgressHandler", () => {
  const run = (events: unknown[]) => {
    const onProgress = vi.fn();
    const handle = installProgressHandler(onProgress);
    events.forEach(handle);
    return onProgress.mock.calls;
  };

  it("reports running sums against the announced size", () => {
    expect(
      run([
        { event: "started", data: { contentLength: 300 } },
        { event: "progress", data: { chunkLength: 100 } },
        { event: "progress", data: { chunkLength: 200 } },
        { event: "finished" },
      ]),
    ).toEqual([
      [0, 300],
      [100, 300],
      [300, 300],
      [300, 300],
    ]);
  });

  it("reports the sum at the end when the server announces no size", () => {
    expect(
      run([
        { event: "started", data: { contentLength: null } },
        { event: "progress", data: { chunkLength: 40 } },
        { event: "progress", data: { chunkLength: 2 } },
        { event: "finished" },
      ]),
    ).toEqual([
      [0, null],
      [40, null],
      [42, null],
      [42, null],
    ]);
  });

  it("ignores messages it does not know", () => {
    expect(run([null, "started", { event: "paused" }])).toEqual([]);
  });
});
