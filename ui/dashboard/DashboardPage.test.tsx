// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { DEFAULT_SETTINGS, type SnapshotMeta, type StockRow, type StockSnapshot } from "../core";
import { StoreProvider, memoryHistory, useStore } from "../store";
import { createMemoryBridge, saveSettings, saveSnapshot, type MemoryBridge } from "../storage";
import { DashboardPage } from "./DashboardPage";

function snapshot(month: string, rows: Omit<StockRow, "uid">[]): StockSnapshot {
  return {
    month,
    baseDate: `${month}-28`,
    fileName: `재고_${month}.xlsx`,
    importedAt: `${month}-28T00:00:00.000Z`,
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

async function seeded(months: StockSnapshot[], targetRatio: number | null = null): Promise<MemoryBridge> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of months) index = await saveSnapshot(bridge, m, index);
  await saveSettings(bridge, { ...DEFAULT_SETTINGS, targetRatio });
  return bridge;
}

function Probe() {
  const store = useStore();
  const { nonce: _n, from: _f, ...preset } = store.detailPreset ?? {};
  void _n;
  void _f;
  const shown = { page: store.page, tab: store.nav?.tab ?? null, preset };
  return <pre data-testid="probe">{store.ready ? JSON.stringify(shown) : "loading"}</pre>;
}

async function mount(bridge: MemoryBridge) {
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <Probe />
      <DashboardPage />
    </StoreProvider>,
  );
  await screen.findByText(/"page"/);
}

const probe = () => JSON.parse(screen.getByTestId("probe").textContent ?? "{}");

afterEach(cleanup);

const FEB = snapshot("2025-02", [
  { itemName: "설탕", lot: "240101001", warehouse: "A", qty: 100 },
  { itemName: "소금", lot: "240201002", warehouse: "A", qty: 40 },
]);
const MAR = snapshot("2025-03", [
  { itemName: "설탕", lot: "240101001", warehouse: "A", qty: 150 },
  { itemName: "", lot: "250101003", warehouse: "B", qty: 50 },
]);

describe("dashboard page", () => {
  it("without months shows only the way to the data page", async () => {
    await mount(createMemoryBridge());
    fireEvent.click(screen.getByRole("button", { name: "데이터 관리로 이동하여 엑셀 업로드" }));
    expect(probe().page).toBe("data");
  });

  it("shows the month's figures against the comparison month", async () => {
    await mount(await seeded([FEB, MAR], 20));
    expect(screen.getByText("전체 재고").parentElement?.textContent).toBe(
      "전체 재고200 kg▲60 (+42.9%) 전월 대비평균 재고기간 11.0개월",
    );
    expect(screen.getByTestId("dash-long").textContent).toBe("장기재고150 kg▲10 (+7.1%) 전월 대비");
    expect(screen.getByTestId("dash-ratio").textContent).toBe("75.0%");
    expect(screen.getByText("초과 +55.0%p").className).toBe("up");
    expect(screen.getByRole("img", { name: "장기재고 비율 최근 2개월 추이" })).toBeTruthy();
    expect(screen.getByText(/점검이 필요한 항목 1건/)).toBeTruthy();
    const strip = screen.getByTestId("dash-flow");
    expect(
      within(strip)
        .getAllByRole("button")
        .map((b) => b.textContent),
    ).toEqual([
      "2월 장기재고140",
      "신규 장기 진입0",
      "기존 Lot 증가50",
      "수량 감소0",
      "소진40",
      "3월 장기재고150▲10 (+7.1%)",
    ]);
  });

  it("leads every figure to the page or the Lots behind it", async () => {
    await mount(await seeded([FEB, MAR]));
    const cases: [HTMLElement, object][] = [
      [screen.getByRole("button", { name: "데이터 관리에서 보기" }), { page: "data", tab: "check" }],
      [screen.getByTestId("dash-long"), { page: "detail", preset: { bucket: "long" } }],
      [screen.getByRole("button", { name: /기존 Lot 증가/ }), { page: "change", tab: "increase" }],
      [screen.getByRole("button", { name: /^2월 장기재고/ }), { page: "change", tab: "summary" }],
      [screen.getByRole("button", { name: "목표 설정" }), { page: "settings" }],
      [
        screen.getByTestId("dash-todo-0"),
        { page: "detail", preset: { uids: ["o0"], label: "할 일: 처리 계획 미지정" } },
      ],
      [
        screen.getByRole("button", { name: /^설탕/ }),
        { page: "detail", preset: { itemName: "설탕", bucket: "long" } },
      ],
    ];
    for (const [button, expected] of cases) {
      fireEvent.click(button);
      expect(probe()).toMatchObject(expected);
    }
    expect((screen.getByRole("button", { name: /신규 장기 진입/ }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByTestId("dash-todo-1") as HTMLButtonElement).disabled).toBe(true);
  });

  it("without comparison month shows the flow hint and no comparison", async () => {
    await mount(await seeded([MAR]));
    expect(screen.getAllByText("비교 대상 없음")).toHaveLength(2);
    expect(screen.getByText(/상단에서 비교월을 선택하면/)).toBeTruthy();
    expect(screen.queryByRole("img", { name: /추이/ })).toBeNull();
    expect(screen.getByTestId("dash-todo-1").textContent).toContain("비교월이 있어야 확인 가능");
  });
});
