const TEXT_INPUT_TYPES = new Set(["", "text", "search", "email", "url", "tel", "password", "number"]);

function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const field = target.closest("input, textarea");
  if (field === null) return false;
  if (field.tagName === "TEXTAREA") return true;
  return TEXT_INPUT_TYPES.has((field.getAttribute("type") ?? "").toLowerCase());
}

function isReloadKey(event: KeyboardEvent): boolean {
  return event.key === "F5" || (event.ctrlKey && (event.key === "r" || event.key === "R"));
}

/**
 * Makes the page behave like a desktop window: no browser context menu outside text fields, no reload from
 * the keyboard. Installed only under the native host; the browser preview keeps its usual behaviour.
 */
export function installDesktopGuard(target: Window = window): () => void {
  const onContextMenu = (event: MouseEvent) => {
    if (!isTextField(event.target)) event.preventDefault();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isReloadKey(event)) return;
    event.preventDefault();
    event.stopPropagation();
  };
  target.addEventListener("contextmenu", onContextMenu, true);
  target.addEventListener("keydown", onKeyDown, true);
  return () => {
    target.removeEventListener("contextmenu", onContextMenu, true);
    target.removeEventListener("keydown", onKeyDown, true);
  };
}
