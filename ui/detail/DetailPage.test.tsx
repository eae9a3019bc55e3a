// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { LotStore, StockRow, StockSnapshot } from "../core";
import { StoreProvider, memoryHistory, useStore } from "../store";
import { createMemoryBridge, saveSnapshot, type MemoryBridge } from "../storage";
import { DetailPage } from "./DetailPage";

const LINES: Omit<StockRow, "uid">[] = [
  { itemName: "원료 A", warehouse: "1창고", lot: "250101001", qty: 100, src: 2 },
  { itemName: "원료 A", warehouse: "2창고", lot: "250101001", qty: 50, src: 3 },
  { itemName: "원료 B", warehouse: "1창고", lot: "240601002", qty: 300, src: 4 },
];

const MONTH: StockSnapshot = {
  month: "2025-03",
  baseDate: "2025-03-31",
  fileName: "재고.xlsx",
  importedAt: "2025-04-01T00:00:00.000Z",
  hasAmount: false,
  hasItemCode: false,
  hasUnit: false,
  rowCount: LINES.length,
  totalQty: 450,
  rows: LINES.map((r, i) => ({ ...r, uid: `o${i}` })),
  importReport: null,
  edits: null,
};

function Toasts() {
  const store = useStore();
  return <ul data-testid="toasts">{store.toasts.map((t) => `${t.kind}:${t.text}|`)}</ul>;
}

async function mount(): Promise<MemoryBridge> {
  const bridge = createMemoryBridge();
  await saveSnapshot(bridge, MONTH, []);
  function Ready() {
    return useStore().ready ? <DetailPage /> : null;
  }
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <Toasts />
      <Ready />
    </StoreProvider>,
  );
  await screen.findAllByText("원료 B");
  return bridge;
}

/** Fails every write of the named file until the returned function is called. */
function failWrites(bridge: MemoryBridge, name: string): () => void {
  const write = bridge.writeText;
  bridge.writeText = (n, text, backup) =>
    n === name ? Promise.reject(`${n} 저장 실패: 디스크 가득 참`) : write(n, text, backup);
  return () => (bridge.writeText = write);
}

const tableRow = (text: string, warehouse = "1창고") =>
  screen
    .getAllByRole("row")
    .find((tr) => tr.textContent?.includes(text) && tr.textContent.includes(warehouse)) as HTMLElement;
const select = (text: string, warehouse?: string) =>
  fireEvent.click(within(tableRow(text, warehouse)).getByLabelText("선택"));
const toasts = () => screen.getByTestId("toasts").textContent ?? "";
const storedLots = (bridge: MemoryBridge) => JSON.parse(bridge.files.get("lots.json") ?? "{}") as LotStore;

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// Rendering the whole page in jsdom is slow on a busy machine.
describe("bulk actions of the detail list", { timeout: 60_000 }, () => {
  it("change every selected Lot, also one the filters now hide, and count selected lines", async () => {
    const bridge = await mount();
    select("원료 A", "1창고");
    select("원료 A", "2창고");
    select("원료 B");
    fireEvent.change(screen.getByPlaceholderText("품명 / 품번 / Lot / 메모 검색"), {
      target: { value: "원료 A" },
    });
    expect(screen.queryByText("원료 B")).toBeNull();

    await act(async () =>
      fireEvent.change(screen.getByLabelText("처리 계획 일괄 지정"), { target: { value: "scrap" } }),
    );
    await waitFor(() => expect(toasts()).toContain("ok:3건의 처리 계획을 변경했습니다."));
    const lots = storedLots(bridge);
    expect(Object.values(lots.meta).map((r) => [r.lot, r.status])).toEqual([
      ["250101001", "scrap"],
      ["240601002", "scrap"],
    ]);
    expect(lots.history).toHaveLength(2);

    await act(async () =>
      fireEvent.change(screen.getByLabelText("사유 일괄 지정"), { target: { value: "__none__" } }),
    );
    await waitFor(() => expect(toasts()).toContain("ok:3건의 사유를 미입력으로 변경했습니다."));
  });

  it("keeps the memo text and the selection when saving fails", async () => {
    const bridge = await mount();
    select("원료 B");
    fireEvent.click(screen.getByRole("button", { name: "✎ 메모 일괄 추가" }));
    fireEvent.change(screen.getByLabelText("메모"), { target: { value: "재검사 요청" } });
    const restore = failWrites(bridge, "lots.json");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "저장" })));
    expect(toasts()).toContain("error:저장 실패: lots.json 저장 실패: 디스크 가득 참");
    expect((screen.getByLabelText("메모") as HTMLTextAreaElement).value).toBe("재검사 요청");

    restore();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "저장" })));
    expect(toasts()).toContain("ok:1건에 메모를 추가했습니다.");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByText("1건 선택")).toBeTruthy();
  });

  it("keeps the selection after a failed delete and clears it after a successful one", async () => {
    const bridge = await mount();
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    select("원료 A", "2창고");
    select("원료 B");
    const restore = failWrites(bridge, "snapshots/2025-03.json");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "🗑 선택 행 삭제" })));
    expect(confirm).toHaveBeenCalledWith(
      "2개 행을 2025년 3월 데이터에서 삭제할까요?\n(삭제한 행은 아래 '삭제한 행'에서 복원할 수 있습니다)",
    );
    expect(toasts()).toContain("error:삭제 실패: snapshots/2025-03.json 저장 실패: 디스크 가득 참");
    expect(screen.getByText("2건 선택")).toBeTruthy();

    restore();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "🗑 선택 행 삭제" })));
    expect(toasts()).toContain("ok:2개 행을 삭제했습니다.");
    expect(screen.queryByText(/건 선택$/)).toBeNull();
    expect(screen.getByText("삭제한 행 (2건)")).toBeTruthy();
  });
});
