// @vitest-environment jsdom
// Which mounted pages render again when the store changes: only those that show what changed.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Profiler, useEffect, type ComponentType } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ChangePage } from "../change";
import { DashboardPage } from "../dashboard";
import { DetailPage } from "../detail";
import { PlanPage } from "../planning";
import { ReportPage } from "../report";
import { StatusPage } from "../status";
import { createMemoryBridge } from "../storage";
import { saveMonths } from "../storage/fixtures";
import { memoryHistory, StoreProvider, useStoreActions, type PageId, type StoreActions } from "../store";
import { Shell } from "./Shell";
import type { PageComponents } from "./PageHost";

const renders = new Map<PageId, number>();

function counted(id: PageId, Page: ComponentType): ComponentType {
  return function Counted() {
    return (
      <Profiler id={id} onRender={() => renders.set(id, (renders.get(id) ?? 0) + 1)}>
        <Page />
      </Profiler>
    );
  };
}

const PAGES: PageComponents = {
  dashboard: counted("dashboard", DashboardPage),
  status: counted("status", StatusPage),
  change: counted("change", ChangePage),
  plan: counted("plan", PlanPage),
  report: counted("report", ReportPage),
  detail: counted("detail", DetailPage),
};

const held: { actions?: StoreActions } = {};
function Actions() {
  const actions = useStoreActions();
  useEffect(() => {
    held.actions = actions;
  }, [actions]);
  return null;
}

/** The pages that rendered while `change` ran, each with its number of commits. */
async function rendersDuring(change: () => unknown): Promise<Partial<Record<PageId, number>>> {
  renders.clear();
  await act(async () => {
    await change();
  });
  return Object.fromEntries(renders);
}

const navButton = (label: string) =>
  screen.getByText(label, { selector: ".nav-item span" }).closest("button")!;

async function mountWithEveryPageVisited() {
  const bridge = createMemoryBridge();
  await saveMonths(bridge, ["2025-02", "2025-03"]);
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <Shell pages={PAGES} overlays={<Actions />} version="1.5.3" />
    </StoreProvider>,
  );
  await act(async () => {});
  for (const label of ["재고 현황", "장기재고 증감", "처리 계획", "보고 자료", "세부 리스트"]) {
    await act(async () => fireEvent.click(navButton(label)));
  }
  expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("세부 리스트");
}

beforeEach(() => renders.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("mounted pages", { timeout: 60_000 }, () => {
  it("none renders for a toast shown and hidden", async () => {
    await mountWithEveryPageVisited();
    vi.useFakeTimers();
    expect(await rendersDuring(() => held.actions!.toast("복사했습니다."))).toEqual({});
    expect(screen.getByText("복사했습니다.")).toBeDefined();
    expect(await rendersDuring(() => vi.advanceTimersByTime(10_000))).toEqual({});
    expect(screen.queryByText("복사했습니다.")).toBeNull();
  });

  it("a month switch renders the shown page only, and a hidden page catches up when shown", async () => {
    await mountWithEveryPageVisited();
    const month = screen.getByLabelText(/기준월/);
    const switched = await rendersDuring(() => fireEvent.change(month, { target: { value: "2025-02" } }));
    expect(Object.keys(switched)).toEqual(["detail"]);
    const shown = await rendersDuring(() => fireEvent.click(navButton("재고 현황")));
    expect(Object.keys(shown)).toEqual(["status"]);
  });

  it("a plan change on the shown page renders no hidden page", async () => {
    await mountWithEveryPageVisited();
    const lot = { lotKey: "원료 A␟240601-02", itemName: "원료 A", lot: "240601-02" };
    const changed = await rendersDuring(() => held.actions!.setStatus([lot], "scrap"));
    expect(Object.keys(changed)).toEqual(["detail"]);
  });
});
