import { createContext, useContext, useState, useSyncExternalStore, type ReactNode } from "react";
import type { HostBridge } from "../storage";
import { createUpdateFlow, type UpdateFlow } from "./updateFlow";
import type { UpdateState } from "./updateState";

const UpdateFlowContext = createContext<UpdateFlow | null>(null);

export interface UpdateProviderProps {
  bridge: HostBridge;
  children: ReactNode;
}

/** Holds the update flow for the page's life, outside every page, so all update views share one state. */
export function UpdateProvider({ bridge, children }: UpdateProviderProps) {
  const [flow] = useState(() => createUpdateFlow(bridge));
  return <UpdateFlowContext.Provider value={flow}>{children}</UpdateFlowContext.Provider>;
}

export function useUpdateFlow(): UpdateFlow {
  const flow = useContext(UpdateFlowContext);
  if (flow === null) throw new Error("UpdateProvider missing");
  return flow;
}

export function useUpdateState(): UpdateState {
  const { state } = useUpdateFlow();
  return useSyncExternalStore(state.subscribe, state.get, state.get);
}
