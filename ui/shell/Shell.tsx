import { useEffect, type ReactNode } from "react";
import { useStore } from "../store";
import { PageHost, type PageComponents } from "./PageHost";
import { Sidebar } from "./Sidebar";
import { Toasts } from "./Toasts";
import { TopBar } from "./TopBar";
import { effectivePage } from "./pages";

export interface ShellProps {
  /** The page components; a page without one shows a titled placeholder. */
  pages?: PageComponents;
  /** Shown above the top bar (the update banner). */
  banner?: ReactNode;
  /** Rendered beside the layout (the update check and its dialog). */
  overlays?: ReactNode;
  version?: string;
}

const BACK_BUTTON = 3;
const FORWARD_BUTTON = 4;

/** Mouse back/forward buttons and Alt+←/→ step through the history, wherever the focus is. */
function useHistoryInput(navBack: () => void, navForward: () => void) {
  useEffect(() => {
    const onMouse = (e: MouseEvent) => {
      if (e.button !== BACK_BUTTON && e.button !== FORWARD_BUTTON) return;
      e.preventDefault();
      if (e.type !== "mouseup") return;
      if (e.button === BACK_BUTTON) navBack();
      else navForward();
    };
    const onKey = (e: KeyboardEvent) => {
      if (!e.altKey || e.ctrlKey || e.shiftKey || e.metaKey) return;
      if (e.key !== "ArrowLeft" && e.key !== "ArrowRight") return;
      e.preventDefault();
      if (e.key === "ArrowLeft") navBack();
      else navForward();
    };
    window.addEventListener("mousedown", onMouse);
    window.addEventListener("mouseup", onMouse);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("mousedown", onMouse);
      window.removeEventListener("mouseup", onMouse);
      window.removeEventListener("keydown", onKey);
    };
  }, [navBack, navForward]);
}

export function Shell({ pages = {}, banner, overlays, version }: ShellProps) {
  const store = useStore();
  useHistoryInput(store.navBack, store.navForward);
  if (!store.ready) return <div className="splash">데이터를 불러오는 중…</div>;
  if (store.loadError !== null) {
    return (
      <div className="load-error" role="alert">
        <h1>데이터를 불러오지 못했습니다</h1>
        <p>{store.loadError}</p>
      </div>
    );
  }
  const current = effectivePage(store.page, store.index.length);
  return (
    <div className="app">
      <Sidebar current={current} version={version} />
      <div className="main">
        {banner}
        <TopBar current={current} />
        <PageHost current={current} pages={pages} />
      </div>
      {overlays}
      <Toasts />
    </div>
  );
}
