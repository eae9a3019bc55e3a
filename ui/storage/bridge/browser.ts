import {
  PREVIEW_DATA_DIR,
  PREVIEW_NO_DATA_DIR,
  PREVIEW_NO_ROLLBACK,
  PREVIEW_NO_UPDATE,
  PREVIEW_STORAGE_PREFIX,
  PREVIEW_VERSION,
  type HostBridge,
} from "./contract";
import { indexedDbOverflow, type OverflowStore } from "./overflow";

const key = (name: string) => PREVIEW_STORAGE_PREFIX + name;

const MONTH_FILE = /^snapshots\/\d{4}-\d{2}\.json$/;

function isQuotaError(error: unknown): boolean {
  return error instanceof DOMException && (error.name === "QuotaExceededError" || error.code === 22);
}

// Host failures are plain texts; the preview's own refusals take the same shape.
const refuse = (text: string) => Promise.reject<never>(text);

/**
 * The preview without the host: data files in local storage, host-only features refused. Once local
 * storage has no room for a month file, every month file moves to `overflow` and is written there from then
 * on: the browser reads a site's whole local storage into the page on its first use, so months left there
 * would slow every start. What local storage holds is read first, so a file is only ever taken from the
 * overflow once local storage no longer has it.
 */
export function createBrowserBridge(
  win: Window = window,
  overflow: OverflowStore | null = indexedDbOverflow(win),
): HostBridge {
  const storage = win.localStorage;

  const moveMonthsOut = async (overflow: OverflowStore) => {
    const names: string[] = [];
    for (let i = 0; i < storage.length; i++) {
      const name = storage.key(i)?.slice(PREVIEW_STORAGE_PREFIX.length) ?? "";
      if (storage.key(i)?.startsWith(PREVIEW_STORAGE_PREFIX) && MONTH_FILE.test(name)) names.push(name);
    }
    for (const name of names) {
      const text = storage.getItem(key(name));
      if (text === null) continue;
      await overflow.put(name, text);
      storage.removeItem(key(name));
    }
  };

  const putMonth = async (overflow: OverflowStore, name: string, content: string) => {
    await overflow.put(name, content);
    storage.removeItem(key(name));
  };

  return {
    kind: "browser",
    readText: async (name) => {
      const stored = storage.getItem(key(name));
      if (stored !== null || overflow === null || !MONTH_FILE.test(name)) return stored;
      return (await overflow.get(name)) ?? null;
    },
    writeText: async (name, content) => {
      const month = MONTH_FILE.test(name);
      if (month && overflow !== null && (await overflow.holdsFiles()))
        return putMonth(overflow, name, content);
      try {
        storage.setItem(key(name), content);
      } catch (error) {
        if (overflow === null || !isQuotaError(error)) throw error;
        await moveMonthsOut(overflow);
        if (month) return putMonth(overflow, name, content);
        // Still no room: the browser's own error, as without an overflow.
        storage.setItem(key(name), content);
      }
    },
    remove: async (name) => {
      storage.removeItem(key(name));
      if (MONTH_FILE.test(name)) await overflow?.delete(name);
    },
    saveFile: async (defaultName, bytes) => {
      const blob = new Blob([bytes as Uint8Array<ArrayBuffer>], { type: "application/octet-stream" });
      const href = URL.createObjectURL(blob);
      const link = win.document.createElement("a");
      link.href = href;
      link.download = defaultName;
      link.style.display = "none";
      win.document.body.appendChild(link);
      link.click();
      link.remove();
      // The download reads the address asynchronously; releasing it at once can cancel it.
      win.setTimeout(() => URL.revokeObjectURL(href), 1000);
      return defaultName;
    },
    appInfo: async () => ({ version: PREVIEW_VERSION, defaultUpdateUrl: "", dataDir: PREVIEW_DATA_DIR }),
    openDataDir: async () => {
      win.alert(PREVIEW_NO_DATA_DIR);
    },
    openExternal: async (url) => {
      win.open(url, "_blank", "noopener,noreferrer");
    },
    checkUpdate: () => refuse(PREVIEW_NO_UPDATE),
    checkRollback: () => refuse(PREVIEW_NO_ROLLBACK),
    installUpdate: () => refuse(PREVIEW_NO_UPDATE),
  };
}
