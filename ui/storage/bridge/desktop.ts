import type { HostBridge, HostCommands, HostTransport, InstallProgress } from "./contract";

const SLICE = 32768;

/**
 * Standard Base64 of the bytes. The engine's own encoder where it has one (a full backup is tens of
 * megabytes); otherwise converted in slices so no single call gets a huge argument list, passed with `apply`
 * because spreading a typed array walks its iterator and is several times slower.
 */
export function bytesToBase64(bytes: Uint8Array): string {
  const native = (bytes as Uint8Array & { toBase64?: () => string }).toBase64;
  if (typeof native === "function") return native.call(bytes);
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += SLICE) {
    parts.push(String.fromCharCode.apply(null, bytes.subarray(start, start + SLICE) as unknown as number[]));
  }
  return btoa(parts.join(""));
}

/** Turns the install channel's messages into (received, total) calls; unknown messages are ignored. */
export function installProgressHandler(onProgress: InstallProgress): (message: unknown) => void {
  let total: number | null = null;
  let received = 0;
  return (message) => {
    if (typeof message !== "object" || message === null) return;
    const { event, data } = message as { event?: unknown; data?: Record<string, unknown> };
    if (event === "started") {
      const length = data?.contentLength;
      total = typeof length === "number" ? length : null;
      onProgress(0, total);
    } else if (event === "progress") {
      const length = data?.chunkLength;
      if (typeof length === "number") received += length;
      onProgress(received, total);
    } else if (event === "finished") {
      onProgress(total ?? received, total);
    }
  };
}

export function createDesktopBridge(transport: HostTransport): HostBridge {
  // Failures pass through untouched: the host's text is what the page shows.
  const send = <K extends keyof HostCommands>(command: K, args: HostCommands[K]["args"]) =>
    transport.invoke(command, args) as Promise<HostCommands[K]["result"]>;
  const done = () => undefined;

  return {
    kind: "desktop",
    readText: (name) => send("storage_read", { name }),
    readJson: (name) => send("storage_read_json", { name }),
    writeText: (name, content, backup = false) => send("storage_write", { name, content, backup }).then(done),
    remove: (name) => send("storage_remove", { name }).then(done),
    saveFile: (defaultName, bytes, filterName, ext) =>
      send("save_file", { defaultName, base64: bytesToBase64(bytes), filterName, ext }),
    appInfo: () => send("app_info", {}),
    openDataDir: () => send("open_data_dir", {}).then(done),
    openExternal: (url) => send("open_external", { url }).then(done),
    // A host without a print dialog of its own leaves printing to the web view, which has one.
    printPage: () => send("print_page", {}).then(done, () => globalThis.print()),
    checkUpdate: (url, proxy) => send("check_update", { url, proxy }),
    checkRollback: (url, proxy) => send("check_rollback", { url, proxy }),
    installUpdate: (onProgress) => {
      const onEvent = transport.channel(installProgressHandler(onProgress));
      return send("install_update", { onEvent }).then(done);
    },
  };
}
