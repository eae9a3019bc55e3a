import { createContext, useContext, useState, useSyncExternalStore } from "react";
import type { AppStoreCore } from "./appStore";
import type { AppStore, StoreActions } from "./types";

export const StoreContext = createContext<AppStoreCore | null>(null);

function useCore(): AppStoreCore {
  const core = useContext(StoreContext);
  if (core === null) throw new Error("StoreProvider missing");
  return core;
}

/**
 * One value of the store; the component renders again only when that value changes (by identity). Derived
 * values keep their object while their inputs stay, so reading one subscribes to what it is made from.
 */
export function useStore<T>(selector: (store: AppStore) => T): T {
  const core = useCore();
  const read = () => selector(core.getSnapshot());
  return useSyncExternalStore(core.subscribe, read, read);
}

/** Several fields of the store at once; the component renders again when any of them changes. */
export function useStoreFields<K extends keyof AppStore>(...keys: K[]): Pick<AppStore, K> {
  // The fields are fixed for the component's life, as a hook's arguments of this kind are.
  const [pick] = useState(() => fieldPicker(keys));
  return useStore(pick);
}

/** The store's operations and host bridge; they never change, so reading them subscribes to nothing. */
export function useStoreActions(): StoreActions {
  return useCore().actions;
}

function fieldPicker<K extends keyof AppStore>(keys: readonly K[]): (store: AppStore) => Pick<AppStore, K> {
  let last: Pick<AppStore, K> | null = null;
  return (store) => {
    const prev = last;
    if (prev !== null && keys.every((k) => Object.is(prev[k], store[k]))) return prev;
    const next = {} as Pick<AppStore, K>;
    for (const k of keys) next[k] = store[k];
    last = next;
    return next;
  };
}
