import type { DetailPreset, PageId, TabbedPage } from "./types";

export const TABBED_PAGES: readonly TabbedPage[] = ["status", "change", "plan", "data"];

export function isTabbedPage(page: PageId): page is TabbedPage {
  return (TABBED_PAGES as readonly string[]).includes(page);
}

/** One step of the navigation history. */
export interface NavEntry {
  page: PageId;
  tab?: string;
  preset?: DetailPreset;
}

export function sameNavEntry(a: NavEntry, b: NavEntry): boolean {
  if (a.page !== b.page || a.tab !== b.tab) return false;
  return a.page !== "detail" || (a.preset?.nonce ?? 0) === (b.preset?.nonce ?? 0);
}

/**
 * The web view's own history, which the steps are mirrored into so that the mouse's back and forward
 * buttons and the platform's gestures move through them.
 */
export interface WebHistory {
  replace(index: number): void;
  push(index: number): void;
  back(): void;
  forward(): void;
  /** Reports every move with the index tag of the entry moved to, or null for an untagged entry. */
  listen(onMove: (index: number | null) => void): () => void;
}

const TAG = "kestrovaNav";

export function browserHistory(win: Window = window): WebHistory {
  return {
    replace: (index) => win.history.replaceState({ [TAG]: index }, ""),
    push: (index) => win.history.pushState({ [TAG]: index }, ""),
    back: () => win.history.back(),
    forward: () => win.history.forward(),
    listen(onMove) {
      const handler = (event: PopStateEvent) => {
        const tag = (event.state as Record<string, unknown> | null)?.[TAG];
        onMove(typeof tag === "number" && Number.isInteger(tag) ? tag : null);
      };
      win.addEventListener("popstate", handler);
      return () => win.removeEventListener("popstate", handler);
    },
  };
}

/** A history without a browser, for tests and for stores made outside a page. */
export function memoryHistory(): WebHistory & { entries: number[]; position: number } {
  const listeners = new Set<(index: number | null) => void>();
  const h = {
    entries: [] as number[],
    position: -1,
    replace(index: number) {
      if (h.position < 0) h.position = 0;
      h.entries[h.position] = index;
    },
    push(index: number) {
      h.entries = [...h.entries.slice(0, h.position + 1), index];
      h.position = h.entries.length - 1;
    },
    back() {
      if (h.position <= 0) return;
      h.position--;
      for (const l of listeners) l(h.entries[h.position]);
    },
    forward() {
      if (h.position >= h.entries.length - 1) return;
      h.position++;
      for (const l of listeners) l(h.entries[h.position]);
    },
    listen(onMove: (index: number | null) => void) {
      listeners.add(onMove);
      return () => listeners.delete(onMove);
    },
  };
  return h;
}
