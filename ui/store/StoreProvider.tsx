import { useEffect, useState, useSyncExternalStore, type ReactNode } from "react";
import { getHostBridge, type HostBridge } from "../storage";
import { AppStoreCore } from "./appStore";
import { StoreContext } from "./context";
import { browserHistory, type WebHistory } from "./navHistory";

export interface StoreProviderProps {
  /** The page's host bridge; the one chosen at page start when absent. */
  bridge?: HostBridge;
  /** The history the navigation steps are mirrored into; the web view's own when absent. */
  history?: WebHistory;
  children: ReactNode;
}

/** Creates the application store once, starts the load and provides the store to the whole interface. */
export function StoreProvider({ bridge, history, children }: StoreProviderProps) {
  const [core] = useState(
    () => new AppStoreCore({ bridge: bridge ?? getHostBridge(), history: history ?? browserHistory() }),
  );
  useEffect(() => {
    const detach = core.attach();
    void core.load();
    return detach;
  }, [core]);
  const store = useSyncExternalStore(core.subscribe, core.getSnapshot, core.getSnapshot);
  return <StoreContext.Provider value={store}>{children}</StoreContext.Provider>;
}
