import { parseStoredText, PREVIEW_VERSION, type AppInfo, type HostBridge } from "./contract";

/** One storage call as the memory bridge received it. */
export type StorageCall =
  | { op: "read"; name: string }
  | { op: "write"; name: string; backup: boolean }
  | { op: "remove"; name: string };

export interface MemoryBridge extends HostBridge {
  /** The data directory: relative file name → content. */
  readonly files: Map<string, string>;
  /** Every storage call in the order made, failed ones included. */
  readonly calls: StorageCall[];
}

export interface MemoryBridgeOptions {
  kind?: HostBridge["kind"];
  files?: Record<string, string>;
  appInfo?: AppInfo;
  /** Replaces single methods, e.g. a `writeText` that fails on demand. */
  overrides?: Partial<Omit<HostBridge, "kind">>;
}

const COMPONENT = /^[A-Za-z0-9_-][A-Za-z0-9._-]*$/;

/** The host's rule for data file names: one component, or "snapshots/" and one component. */
export function isValidDataFileName(name: string): boolean {
  const parts = name.split("/");
  if (parts.length === 1) return COMPONENT.test(parts[0]);
  return parts.length === 2 && parts[0] === "snapshots" && COMPONENT.test(parts[1]);
}

/** An in-memory host for tests: same names, same refusals, no disk. */
export function createMemoryBridge(options: MemoryBridgeOptions = {}): MemoryBridge {
  const files = new Map(Object.entries(options.files ?? {}));
  const calls: StorageCall[] = [];
  const checked = (name: string) =>
    isValidDataFileName(name) ? Promise.resolve() : Promise.reject<never>(`잘못된 파일 이름: ${name}`);
  const info: AppInfo = options.appInfo ?? {
    version: PREVIEW_VERSION,
    defaultUpdateUrl: "https://updates.example.invalid/kestrova/latest.json",
    dataDir: "/memory/com.kestrova.app/data",
  };

  const bridge: MemoryBridge = {
    kind: options.kind ?? "desktop",
    files,
    calls,
    readText: async (name) => {
      calls.push({ op: "read", name });
      await checked(name);
      return files.get(name) ?? null;
    },
    // Through `readText`, so that a test's replacement of it also governs what is read as JSON.
    readJson: (name) => bridge.readText(name).then(parseStoredText),
    writeText: async (name, content, backup = false) => {
      calls.push({ op: "write", name, backup });
      await checked(name);
      files.set(name, content);
    },
    remove: async (name) => {
      calls.push({ op: "remove", name });
      await checked(name);
      files.delete(name);
    },
    saveFile: async (defaultName) => `/memory/saved/${defaultName}`,
    appInfo: async () => ({ ...info }),
    openDataDir: async () => undefined,
    openExternal: async () => undefined,
    printPage: async () => undefined,
    checkUpdate: async () => null,
    checkRollback: async () => null,
    installUpdate: () => Promise.reject<never>("먼저 업데이트 확인을 해주세요."),
  };
  return Object.assign(bridge, options.overrides);
}
