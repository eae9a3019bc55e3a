import { createBrowserBridge } from "./browser";
import type { HostBridge, HostTransport } from "./contract";
import { createDesktopBridge } from "./desktop";

declare global {
  interface Window {
    __KESTROVA__?: HostTransport;
  }
}

function transportOf(global: object): HostTransport | null {
  const entry = (global as { __KESTROVA__?: unknown }).__KESTROVA__;
  if (typeof entry !== "object" || entry === null) return null;
  const { invoke, channel } = entry as Partial<HostTransport>;
  return typeof invoke === "function" && typeof channel === "function" ? (entry as HostTransport) : null;
}

/** The desktop bridge when the host's entry point is on the global object, the browser bridge otherwise. */
export function selectHostBridge(global: Window): HostBridge {
  const transport = transportOf(global);
  return transport === null ? createBrowserBridge(global) : createDesktopBridge(transport);
}

let chosen: HostBridge | null = null;

/** The page's one bridge, chosen on first use (page start) and kept for the page's life. */
export function getHostBridge(): HostBridge {
  chosen ??= selectHostBridge(window);
  return chosen;
}
