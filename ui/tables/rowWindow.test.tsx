// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ExportTable } from "./exportTypes";
import { createMemoryBridge } from "../storage";
import { AppStoreCore, StoreContext } from "../store";
import { TableCard } from "./TableCard";
import { ROW_MARGIN, ROW_STEP } from "./useRowWindow";

const exported: ExportTable[][] = [];
vi.mock("./actions", async (original) => ({
  ...(await original<typeof import("./actions")>()),
  exportWorkbookAction: async (tables: ExportTable[]) => void exported.push(tables),
}));

const ROW_HEIGHT = 25;
const HEAD_HEIGHT = 30;
const VIEW_HEIGHT = 500;
const IN_VIEW = VIEW_HEIGHT / ROW_HEIGHT;

// jsdom lays nothing out: give rows, the header and the scroll box the sizes a browser would.
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function (this: HTMLElement) {
    if (this.tagName === "TR") return ROW_HEIGHT;
    return this.tagName === "THEAD" ? HEAD_HEIGHT : 0;
  });
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("dt-wrap") ? VIEW_HEIGHT : 0;
  });
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  exported.length = 0;
});

const table: ExportTable = {
  title: "목록",
  columns: [
    { key: "name", label: "품명", kind: "text" },
    { key: "qty", label: "수량", kind: "number" },
  ],
  rows: Array.from({ length: 1500 }, (_, i) => ({ id: `r${i}`, cells: { name: `Lot${i}`, qty: i } })),
};

function mount() {
  const core = new AppStoreCore({ bridge: createMemoryBridge() });
  const copied: string[] = [];
  Object.assign(document, {
    execCommand: () => {
      const event = new Event("copy") as ClipboardEvent;
      Object.defineProperty(event, "clipboardData", {
        value: { setData: (t: string, v: string) => t === "text/plain" && copied.push(v) },
      });
      document.dispatchEvent(event);
      return true;
    },
  });
  const view = render(
    <StoreContext.Provider value={core.getSnapshot()}>
      <TableCard title="목록" table={table} decimals={0} rowLimit={2000} />
    </StoreContext.Provider>,
  );
  const box = view.container.querySelector(".dt-wrap") as HTMLElement;
  const names = () =>
    [...view.container.querySelectorAll("tbody tr:not(.dt-spacer)")].map((r) => r.children[0].textContent);
  const spacers = () =>
    [...view.container.querySelectorAll<HTMLElement>("tbody tr.dt-spacer")].map((r) =>
      parseFloat(r.style.height),
    );
  const scrollTo = (top: number) => {
    Object.defineProperty(box, "scrollTop", { value: top, configurable: true });
    fireEvent.scroll(box);
  };
  return { copied, names, spacers, scrollTo };
}

describe("a long table in its scroll box", () => {
  it("mounts only the rows in view plus a margin, with spacers for the rest, as it scrolls", () => {
    const t = mount();
    expect(t.names()).toHaveLength(IN_VIEW + ROW_MARGIN);
    expect(t.names()[0]).toBe("Lot0");
    expect(t.spacers()).toEqual([(1500 - IN_VIEW - ROW_MARGIN) * ROW_HEIGHT]);

    t.scrollTo(HEAD_HEIGHT + 700 * ROW_HEIGHT);
    expect(t.names()[0]).toBe(`Lot${700 - ROW_MARGIN}`);
    expect(t.names()).toHaveLength(IN_VIEW + 2 * ROW_MARGIN);
    const [above, below] = t.spacers();
    expect(above + below + t.names().length * ROW_HEIGHT).toBe(1500 * ROW_HEIGHT);

    // Within a step the window stays put, and the rows scrolled into view are already mounted.
    const mounted = t.names();
    t.scrollTo(HEAD_HEIGHT + (700 + ROW_STEP - 1) * ROW_HEIGHT);
    expect(t.names()).toEqual(mounted);
    expect(t.names()).toContain(`Lot${700 + ROW_STEP - 1 + IN_VIEW - 1}`);

    t.scrollTo(HEAD_HEIGHT + 1500 * ROW_HEIGHT - VIEW_HEIGHT);
    expect(t.names().at(-1)).toBe("Lot1499");
    expect(t.spacers()).toHaveLength(1);
  });

  it("copies and exports all 1,500 rows, in the order the header sorts them", async () => {
    const t = mount();
    fireEvent.click(screen.getByText("수량", { selector: "th" }));
    expect(t.names()[0]).toBe("Lot1499");
    await act(async () => {
      fireEvent.click(screen.getByText("📋 표 복사"));
      fireEvent.click(screen.getByText("⬇ 엑셀 내보내기"));
    });
    const lines = t.copied[0].split("\r\n");
    expect(lines).toHaveLength(1501);
    expect(lines[1500]).toBe("Lot0\t0");
    expect(exported[0][0].rows).toHaveLength(1500);
    expect(exported[0][0].rows[0].id).toBe("r1499");
  });
});
