export type {
  AppInfo,
  BridgeKind,
  DownloadEvent,
  HostBridge,
  HostCommands,
  HostTransport,
  InstallProgress,
  StoredJson,
  UpdateInfo,
} from "./contract";
export { createBrowserBridge } from "./browser";
export { bytesToBase64, createDesktopBridge, installProgressHandler } from "./desktop";
export { createMemoryBridge, isValidDataFileName } from "./memory";
export type { MemoryBridge, MemoryBridgeOptions, StorageCall } from "./memory";
export { installDesktopGuard } from "./guard";
export { getHostBridge, selectHostBridge } from "./select";
export { downloadPageUrl, previousManifestUrl } from "./urls";
