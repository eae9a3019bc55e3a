// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { SnapshotMeta, StockRow, StockSnapshot } from "../core";
import { StoreProvider, memoryHistory, useStore } from "../store";
import { createMemoryBridge, saveSnapshot, type MemoryBridge } from "../storage";
import { ChangePage } from "./ChangePage";

function month(m: string, baseDate: string, rows: Omit<StockRow, "uid">[]): StockSnapshot {
  return {
    month: m,
    baseDate,
    fileName: `${m}.xlsx`,
    importedAt: `${baseDate}T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    rows: rows.map((r, i) => ({ ...r, uid: `o${i}` })),
    importReport: null,
    edits: null,
  };
}

/** Two items whose Lots all aged from normal (February) into long-term (March). */
function agedLots(perItem: number): [StockSnapshot, StockSnapshot] {
  const lines = (qty: number) =>
    ["원료 A", "원료 C"].flatMap((itemName) =>
      Array.from({ length: perItem }, (_, i) => ({ itemName, lot: `240801-${i}`, warehouse: "1창고", qty })),
    );
  return [month("2025-02", "2025-02-28", lines(10)), month("2025-03", "2025-03-31", lines(10))];
}

async function seeded(months: StockSnapshot[]): Promise<MemoryBridge> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of months) index = await saveSnapshot(bridge, m, index);
  return bridge;
}

function GoButton() {
  const store = useStore();
  return (
    <button type="button" onClick={() => store.go("change", "newIn")}>
      go
    </button>
  );
}

async function mount(months: StockSnapshot[]) {
  render(
    <StoreProvider bridge={await seeded(months)} history={memoryHistory()}>
      <GoButton />
      <ChangePage />
    </StoreProvider>,
  );
}

const itemLine = (name: string) => screen.getByText(name, { selector: "b" }).closest("tr") as HTMLElement;

afterEach(cleanup);

describe("ChangePage", { timeout: 60_000 }, () => {
  it("explains itself without a comparison month", async () => {
    await mount([agedLots(1)[1]]);
    expect(await screen.findByText(/비교할 월이 없어 장기재고 증감을 계산할 수 없습니다/)).toBeTruthy();
  });

  it("keeps a summary click's expansion across card clicks; a go-to request expands every item", async () => {
    await mount(agedLots(2));
    const row = (await screen.findByText("원료 A", { selector: "td" })).closest("tr") as HTMLElement;
    const cells = within(row).getAllByRole("cell");
    const headers = screen.getAllByRole("columnheader").map((h) => h.textContent ?? "");
    fireEvent.click(cells[headers.findIndex((h) => h.startsWith("+ 신규 진입"))]);

    expect(itemLine("원료 A").getAttribute("aria-expanded")).toBe("true");
    expect(itemLine("원료 C").getAttribute("aria-expanded")).toBe("false");
    fireEvent.click(screen.getByRole("tab", { name: /3월 장기재고/ }));
    fireEvent.click(screen.getByRole("tab", { name: /신규 장기 진입/ }));
    expect(itemLine("원료 C").getAttribute("aria-expanded")).toBe("false");

    act(() => screen.getByRole("button", { name: "go" }).click());
    expect(itemLine("원료 C").getAttribute("aria-expanded")).toBe("true");
  });

  it("draws only the lines in view when thousands of Lots are expanded", async () => {
    await mount(agedLots(2500));
    fireEvent.click(await screen.findByRole("tab", { name: /신규 장기 진입/ }));
    fireEvent.click(screen.getByRole("button", { name: "모두 접기" }));
    fireEvent.click(screen.getByRole("button", { name: "모두 펼치기" }));
    const sheet = screen.getByTestId("sheet-newIn");
    expect(sheet.querySelectorAll("tr.lot-line").length).toBeGreaterThan(5);
    expect(sheet.querySelectorAll("tr.lot-line").length).toBeLessThan(100);
    expect(within(sheet).getByText("합계 (2개 품목 · Lot 5,000개)")).toBeTruthy();
  });

  it("sets one Lot's plan from the sheet without a toast", async () => {
    const months = agedLots(1);
    const bridge = await seeded(months);
    render(
      <StoreProvider bridge={bridge} history={memoryHistory()}>
        <ChangePage />
      </StoreProvider>,
    );
    fireEvent.click(await screen.findByRole("tab", { name: /신규 장기 진입/ }));
    const select = screen.getAllByLabelText("240801-0 처리 계획")[0] as HTMLSelectElement;
    await act(async () => {
      fireEvent.change(select, { target: { value: "use" } });
    });
    const lots = JSON.parse(bridge.files.get("lots.json") ?? "{}");
    expect(Object.values(lots.meta ?? {}).map((r) => (r as { status: string }).status)).toEqual(["use"]);
    expect((screen.getAllByLabelText("240801-0 처리 계획")[0] as HTMLSelectElement).value).toBe("use");
  });
});
