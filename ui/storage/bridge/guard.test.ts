// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { installDesktopGuard } from "./guard";

let uninstall: () => void = () => undefined;
afterEach(() => {
  uninstall();
  document.body.innerHTML = "";
});

function contextMenuOn(element: Element): boolean {
  const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
  element.dispatchEvent(event);
  return event.defaultPrevented;
}

function key(init: KeyboardEventInit): boolean {
  const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
  document.body.dispatchEvent(event);
  return event.defaultPrevented;
}

describe("desktop start-up guard", () => {
  it("suppresses the context menu except in text fields", () => {
    document.body.innerHTML = `
      <table><tr><td id="cell">1</td></tr></table>
      <input id="text" /><input id="search" type="search" /><input id="box" type="checkbox" />
      <textarea id="memo"></textarea>`;
    uninstall = installDesktopGuard();
    const $ = (id: string) => document.getElementById(id)!;
    expect(contextMenuOn($("cell"))).toBe(true);
    expect(contextMenuOn($("box"))).toBe(true);
    expect(contextMenuOn($("text"))).toBe(false);
    expect(contextMenuOn($("search"))).toBe(false);
    expect(contextMenuOn($("memo"))).toBe(false);
  });

  it.each([
    [{ key: "F5" }, true],
    [{ key: "r", ctrlKey: true }, true],
    [{ key: "R", ctrlKey: true, shiftKey: true }, true],
    [{ key: "r" }, false],
    [{ key: "c", ctrlKey: true }, false],
  ])("swallows reload keys: %o → %s", (init, swallowed) => {
    uninstall = installDesktopGuard();
    expect(key(init)).toBe(swallowed);
  });

  it("leaves the page alone once removed", () => {
    installDesktopGuard()();
    expect(key({ key: "F5" })).toBe(false);
    expect(contextMenuOn(document.body)).toBe(false);
  });
});
