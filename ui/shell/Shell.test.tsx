// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import type { StockSnapshot } from "../core";
import { createMemoryBridge, saveSnapshot, type HostBridge } from "../storage";
import { memoryHistory, StoreProvider, useStoreActions } from "../store";
import { Shell } from "./Shell";
import { longTermLots, undecidedLotCount } from "./pages";
import { monthSnapshot } from "../core/fixtures";

afterEach(cleanup);

function month(m: string): StockSnapshot {
  return monthSnapshot(m, [
    { itemName: "원료 A", lot: "230101-01", warehouse: "1창고", qty: 100 },
    { itemName: "원료 A", lot: "230101-01", warehouse: "2창고", qty: 50 },
  ]);
}

function Counter() {
  const [n, setN] = useState(0);
  return (
    <button type="button" onClick={() => setN(n + 1)}>
      눌림 {n}
    </button>
  );
}

function GoStatus() {
  const { setPage } = useStoreActions();
  return (
    <button type="button" onClick={() => setPage("status")}>
      현황으로
    </button>
  );
}

async function mount(bridge: HostBridge) {
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <Shell pages={{ dashboard: Counter, settings: GoStatus }} version="1.5.3" />
    </StoreProvider>,
  );
  await act(async () => {});
}

const navButton = (label: string) =>
  screen.getByText(label, { selector: ".nav-item span" }).closest("button")!;

describe("page shell", () => {
  it("without months shows the data page and offers only data and settings", async () => {
    await mount(createMemoryBridge());
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("데이터 관리");
    for (const label of ["대시보드", "재고 현황", "장기재고 증감", "처리 계획", "보고 자료", "세부 리스트"]) {
      expect(navButton(label).disabled).toBe(true);
    }
    expect(navButton("설정").disabled).toBe(false);
    fireEvent.click(navButton("설정"));
    fireEvent.click(screen.getByText("현황으로"));
    // The store is on the status page, which needs data: the data page stands in.
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("데이터 관리");
    expect(screen.queryByText("기준월")).toBeNull();
    expect(screen.queryByText("kg")).toBeNull();
    expect(screen.queryByText("수량")).toBeNull();
  });

  it("shows the loading error instead of the pages", async () => {
    const bridge = createMemoryBridge({ files: { "lots.json": "[oops" } });
    await mount(bridge);
    expect(screen.getByRole("alert").textContent).toContain("데이터를 불러오지 못했습니다");
    expect(screen.getByRole("alert").textContent).toContain("lots.json");
    expect(screen.queryByRole("navigation")).toBeNull();
  });

  it("keeps a visited data page mounted with its state and counts an undecided Lot once", async () => {
    const bridge = createMemoryBridge();
    const index = await saveSnapshot(bridge, month("2025-02"), []);
    await saveSnapshot(bridge, month("2025-03"), index);
    await mount(bridge);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("대시보드");
    expect(screen.getByTitle(/^기준일 2025-03-28 · 2행 · 파일 재고_2025-03.xlsx$/)).toBeDefined();
    expect(navButton("처리 계획").parentElement?.querySelector(".badge")?.textContent).toBe("1");
    fireEvent.click(screen.getByText("눌림 0"));
    fireEvent.click(navButton("재고 현황"));
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("재고 현황");
    expect(screen.getByRole("heading", { level: 2 }).textContent).toBe("재고 현황");
    fireEvent.click(screen.getByLabelText("뒤로"));
    expect(screen.getByText("눌림 1")).toBeDefined();
    fireEvent.keyDown(window, { key: "ArrowRight", altKey: true, shiftKey: true });
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("대시보드");
    fireEvent.keyDown(window, { key: "ArrowRight", altKey: true });
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("재고 현황");
    fireEvent.mouseDown(window, { button: 3 });
    fireEvent.mouseUp(window, { button: 3 });
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("대시보드");
  });
});

it("the plan badge counts long-term Lots without a plan once across warehouses", () => {
  expect(
    undecidedLotCount(
      longTermLots([
        { lotKey: "a", bucketIndex: 2 },
        { lotKey: "a", bucketIndex: 2 },
        { lotKey: "b", bucketIndex: 0 },
        { lotKey: "c", bucketIndex: -1 },
        { lotKey: "d", bucketIndex: 1 },
      ]),
      (key) => (key === "d" ? "use" : null),
    ),
  ).toBe(1);
});
