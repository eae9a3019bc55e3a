import { createContext, useContext } from "react";
import type { AppStore } from "./types";

export const StoreContext = createContext<AppStore | null>(null);

export function useStore(): AppStore {
  const store = useContext(StoreContext);
  if (store === null) throw new Error("StoreProvider missing");
  return store;
}
