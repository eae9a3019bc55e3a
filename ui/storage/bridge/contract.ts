import { APP_VERSION } from "../../version";

/** What `appInfo` reports about the running program. */
export interface AppInfo {
  version: string;
  /** Built-in address of the release manifest (".../latest.json"); empty in the browser preview. */
  defaultUpdateUrl: string;
  /** Full path of the data directory, shown to the user. */
  dataDir: string;
}

/** A release offered by `checkUpdate` or `checkRollback`. */
export interface UpdateInfo {
  version: string;
  currentVersion: string;
  notes: string;
  /** YYYY-MM-DD followed by the time and the UTC offset, or null when the manifest gives none. */
  date: string | null;
  /** False where the program cannot replace itself (installed from the .deb): the download page is offered. */
  installable: boolean;
}

/** One message of the install progress channel, in the order the host sent them. */
export type DownloadEvent =
  | { event: "started"; data: { contentLength: number | null } }
  | { event: "progress"; data: { chunkLength: number } }
  | { event: "finished" };

/** Called with the bytes received so far and the announced size (null when unknown). */
export type InstallProgress = (received: number, total: number | null) => void;

export type BridgeKind = "desktop" | "browser";

/**
 * A data file read as JSON: null when it does not exist or is empty, else its parsed value, or the parser's
 * message when its text is not JSON.
 */
export type StoredJson = { value: unknown } | { invalid: string } | null;

/** A data file's text as `readJson` answers it. */
export function parseStoredText(text: string | null): StoredJson {
  if (text === null || text === "") return null;
  try {
    return { value: JSON.parse(text) as unknown };
  } catch (error) {
    return { invalid: error instanceof Error ? error.message : String(error) };
  }
}

/** The interface's only way to the data directory, the operating system and the update service. */
export interface HostBridge {
  readonly kind: BridgeKind;
  /** The file's text, or null when it does not exist. */
  readText(name: string): Promise<string | null>;
  /** The file parsed where it is read: a month file's text never has to exist as a string of the page. */
  readJson(name: string): Promise<StoredJson>;
  writeText(name: string, content: string, backup?: boolean): Promise<void>;
  remove(name: string): Promise<void>;
  /** The saved file's full path, or null when the user cancelled the dialog. */
  saveFile(defaultName: string, bytes: Uint8Array, filterName: string, ext: string): Promise<string | null>;
  appInfo(): Promise<AppInfo>;
  openDataDir(): Promise<void>;
  openExternal(url: string): Promise<void>;
  /** Opens the system's print dialog for the page; settles when it closes. */
  printPage(): Promise<void>;
  checkUpdate(url: string, proxy: string): Promise<UpdateInfo | null>;
  checkRollback(url: string, proxy: string): Promise<UpdateInfo | null>;
  /** Settles only on failure: on success the program restarts. */
  installUpdate(onProgress: InstallProgress): Promise<void>;
}

/**
 * The entry point the native host installs on the page before any script runs. Failures reject with the
 * host's message text itself, never an Error object.
 */
export interface HostTransport {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  /** Opens an ordered message channel; its id is passed as the value of the argument naming it. */
  channel(onMessage: (message: unknown) => void): number;
}

/** Every host command with the arguments it takes and the value it answers. */
export interface HostCommands {
  storage_read: { args: { name: string }; result: string | null };
  /** Answered by the host's page script itself, from the data file's address. */
  storage_read_json: { args: { name: string }; result: StoredJson };
  storage_write: { args: { name: string; content: string; backup: boolean }; result: null };
  storage_remove: { args: { name: string }; result: null };
  save_file: {
    args: { defaultName: string; base64: string; filterName: string; ext: string };
    result: string | null;
  };
  app_info: { args: Record<string, never>; result: AppInfo };
  open_data_dir: { args: Record<string, never>; result: null };
  open_external: { args: { url: string }; result: null };
  print_page: { args: Record<string, never>; result: null };
  check_update: { args: { url: string; proxy: string }; result: UpdateInfo | null };
  check_rollback: { args: { url: string; proxy: string }; result: UpdateInfo | null };
  install_update: { args: { onEvent: number }; result: null };
}

export const PREVIEW_VERSION = APP_VERSION;
export const PREVIEW_DATA_DIR = "(브라우저 미리보기 - localStorage)";
export const PREVIEW_STORAGE_PREFIX = "kestrova:";
export const PREVIEW_NO_UPDATE = "브라우저 미리보기에서는 업데이트를 사용할 수 없습니다.";
export const PREVIEW_NO_ROLLBACK = "브라우저 미리보기에서는 이전 버전으로 되돌릴 수 없습니다.";
export const PREVIEW_NO_DATA_DIR = "브라우저 미리보기에서는 데이터 폴더를 열 수 없습니다.";
