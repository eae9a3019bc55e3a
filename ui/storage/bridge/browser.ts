import {
  PREVIEW_DATA_DIR,
  PREVIEW_NO_DATA_DIR,
  PREVIEW_NO_ROLLBACK,
  PREVIEW_NO_UPDATE,
  PREVIEW_STORAGE_PREFIX,
  PREVIEW_VERSION,
  parseStoredText,
  type HostBridge,
} from "./contract";

const key = (name: string) => PREVIEW_STORAGE_PREFIX + name;

// Host failures are plain texts; the preview's own refusals take the same shape.
const refuse = (text: string) => Promise.reject<never>(text);

/** The preview without the host: data files in local storage, host-only features refused. */
export function createBrowserBridge(win: Window = window): HostBridge {
  return {
    kind: "browser",
    readText: async (name) => win.localStorage.getItem(key(name)),
    readJson: async (name) => parseStoredText(win.localStorage.getItem(key(name))),
    writeText: async (name, content) => {
      win.localStorage.setItem(key(name), content);
    },
    remove: async (name) => {
      win.localStorage.removeItem(key(name));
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
    printPage: async () => win.print(),
    checkUpdate: () => refuse(PREVIEW_NO_UPDATE),
    checkRollback: () => refuse(PREVIEW_NO_ROLLBACK),
    installUpdate: () => refuse(PREVIEW_NO_UPDATE),
  };
}
