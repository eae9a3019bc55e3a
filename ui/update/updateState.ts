import type { UpdateInfo } from "../storage";

export type UpdatePhase = "idle" | "checking" | "available" | "none" | "error" | "downloading" | "installing";
export type UpdateMode = "update" | "rollback";

/** The one record the banner, the dialog and the settings card all show. */
export interface UpdateState {
  phase: UpdatePhase;
  info: UpdateInfo | null;
  error: string | null;
  downloaded: number;
  total: number | null;
  dialog: boolean;
  mode: UpdateMode;
}

export const INITIAL_UPDATE_STATE: Readonly<UpdateState> = Object.freeze({
  phase: "idle",
  info: null,
  error: null,
  downloaded: 0,
  total: null,
  dialog: false,
  mode: "update",
});

export interface UpdateStateStore {
  get(): UpdateState;
  /** Merges the fields into the record and tells every view. */
  set(patch: Partial<UpdateState>): void;
  subscribe(listener: () => void): () => void;
}

export function createUpdateStateStore(): UpdateStateStore {
  let state: UpdateState = { ...INITIAL_UPDATE_STATE };
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    set: (patch) => {
      state = { ...state, ...patch };
      for (const listener of [...listeners]) listener();
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** Downloading or installing: the dialog cannot be closed and its buttons are off. */
export function isBusy(state: Pick<UpdateState, "phase">): boolean {
  return state.phase === "downloading" || state.phase === "installing";
}
