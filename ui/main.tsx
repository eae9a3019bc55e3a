import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import "./styles.css";
import { getHostBridge, installDesktopGuard } from "./storage";

const bridge = getHostBridge();
// Under the native host the page should feel like a window, not a web page; the preview stays a browser.
if (bridge.kind === "desktop") installDesktopGuard(window);

const container = document.getElementById("root");
if (container === null) throw new Error("#root missing");
createRoot(container).render(
  <StrictMode>
    <App bridge={bridge} />
  </StrictMode>,
);
