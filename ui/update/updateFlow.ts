import { errorMessage, previousManifestUrl, type HostBridge } from "../storage";
import { createUpdateStateStore, type UpdateState, type UpdateStateStore } from "./updateState";

export const NO_UPDATE_URL = "업데이트 서버 주소가 설정되지 않았습니다.";
export const NO_PREVIOUS_VERSION =
  "되돌릴 이전 버전이 없습니다. (서버에 보관된 버전이 지금 버전보다 낮지 않습니다)";
export const AUTO_CHECK_DELAY_MS = 3000;

export function previousVersionFailure(message: string): string {
  return `이전 버전 정보를 받지 못했습니다. 이전 버전 보관은 v1.4.1 배포부터 시작됩니다. (${message})`;
}

/** Calls `draw` at most once per frame of the screen; the returned function drops a pending call. */
export type FrameScheduler = (draw: () => void) => () => void;

const nextFrame: FrameScheduler = (draw) => {
  if (typeof requestAnimationFrame === "function") {
    const id = requestAnimationFrame(draw);
    return () => cancelAnimationFrame(id);
  }
  const id = setTimeout(draw, 16);
  return () => clearTimeout(id);
};

/** What the automatic start check reads when its time comes. */
export interface AutoCheckSettings {
  autoCheckUpdate: boolean;
  updateUrl: string;
  updateProxy: string;
  skipVersion: string | null;
}

export interface UpdateFlow {
  readonly bridge: HostBridge;
  readonly state: UpdateStateStore;
  resolveUpdateUrl(userUrl: string): Promise<string>;
  checkForUpdate(url: string, proxy: string, automatic: boolean, skipVersion: string | null): Promise<void>;
  checkForRollback(url: string, proxy: string): Promise<void>;
  openUpdateDialog(): void;
  closeUpdateDialog(): void;
  /** Drops the offer without touching the settings (the caller saves the skipped version). */
  dismissOffer(): void;
  runInstall(beforeInstall: () => Promise<void>): Promise<void>;
  /**
   * Runs the start check after the delay, once per page life and only on the desktop host; the returned
   * function cancels a check that has not started yet.
   */
  scheduleAutoCheck(settings: () => AutoCheckSettings): () => void;
}

export interface UpdateFlowOptions {
  frame?: FrameScheduler;
}

/** The update flow of one page life: its shared state and the operations that change it. */
export function createUpdateFlow(bridge: HostBridge, options: UpdateFlowOptions = {}): UpdateFlow {
  const state = createUpdateStateStore();
  const frame = options.frame ?? nextFrame;
  const set = (patch: Partial<UpdateState>) => state.set(patch);
  let defaultUrl: Promise<string> | null = null;
  let autoCheckRan = false;

  const resolveUpdateUrl = (userUrl: string): Promise<string> => {
    const trimmed = userUrl.trim();
    if (trimmed !== "") return Promise.resolve(trimmed);
    defaultUrl ??= bridge.appInfo().then(
      (info) => info.defaultUpdateUrl.trim(),
      () => "",
    );
    return defaultUrl;
  };

  const checkForUpdate = async (url: string, proxy: string, automatic: boolean, skip: string | null) => {
    if (url === "") {
      set({ phase: "error", error: NO_UPDATE_URL });
      return;
    }
    set({ phase: "checking", error: null, mode: "update" });
    try {
      const info = await bridge.checkUpdate(url, proxy);
      if (info !== null && automatic && skip !== null && skip === info.version) {
        set({ phase: "idle", info: null });
      } else if (info !== null) {
        set({ phase: "available", info, dialog: automatic ? state.get().dialog : true });
      } else {
        set({ phase: "none", info: null });
      }
    } catch (error) {
      set({ phase: automatic ? "idle" : "error", error: errorMessage(error) });
    }
  };

  const checkForRollback = async (url: string, proxy: string) => {
    if (url === "") {
      set({ phase: "error", error: NO_UPDATE_URL });
      return;
    }
    set({ phase: "checking", error: null, mode: "rollback" });
    try {
      const info = await bridge.checkRollback(previousManifestUrl(url), proxy);
      if (info !== null) set({ phase: "available", info, dialog: true });
      else set({ phase: "error", mode: "update", error: NO_PREVIOUS_VERSION });
    } catch (error) {
      set({ phase: "error", mode: "update", error: previousVersionFailure(errorMessage(error)) });
    }
  };

  const closeUpdateDialog = () => {
    if (state.get().mode === "rollback") set({ dialog: false, phase: "idle", info: null, mode: "update" });
    else set({ dialog: false });
  };

  const runInstall = async (beforeInstall: () => Promise<void>) => {
    set({ phase: "downloading", downloaded: 0, total: null, error: null });
    // Progress can arrive thousands of times a second: keep the newest and draw it once per frame.
    let latest: { downloaded: number; total: number | null } | null = null;
    let cancelFrame = null as (() => void) | null;
    const draw = () => {
      cancelFrame = null;
      if (latest === null) return;
      const { downloaded, total } = latest;
      set({ downloaded, total, phase: total !== null && downloaded >= total ? "installing" : "downloading" });
    };
    try {
      await beforeInstall();
      await bridge.installUpdate((downloaded, total) => {
        latest = { downloaded, total };
        cancelFrame ??= frame(draw);
      });
      cancelFrame?.();
      set({ phase: "installing" });
    } catch (error) {
      cancelFrame?.();
      set({ phase: "error", error: errorMessage(error) });
    }
  };

  const scheduleAutoCheck = (settings: () => AutoCheckSettings) => {
    if (bridge.kind !== "desktop" || autoCheckRan) return () => undefined;
    const timer = setTimeout(() => {
      if (autoCheckRan) return;
      autoCheckRan = true;
      const s = settings();
      if (!s.autoCheckUpdate || state.get().phase !== "idle") return;
      void resolveUpdateUrl(s.updateUrl).then((url) => {
        // A manual check started meanwhile owns the state; an automatic answer must not replace its offer.
        if (state.get().phase !== "idle") return;
        return checkForUpdate(url, s.updateProxy, true, s.skipVersion);
      });
    }, AUTO_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  };

  return {
    bridge,
    state,
    resolveUpdateUrl,
    checkForUpdate,
    checkForRollback,
    openUpdateDialog: () => set({ dialog: true }),
    closeUpdateDialog,
    dismissOffer: () => set({ dialog: false, phase: "idle", info: null }),
    runInstall,
    scheduleAutoCheck,
  };
}
