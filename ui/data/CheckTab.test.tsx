// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { ImportReport, SnapshotMeta, StockRow, StockSnapshot } from "../core";
import { StoreProvider, memoryHistory, useStore } from "../store";
import { createMemoryBridge, saveSnapshot, type MemoryBridge } from "../storage";
import { CheckTab } from "./CheckTab";

const REPORT: ImportReport = {
  fileName: "재고.xlsx",
  source: "file",
  sheet: "재고",
  headerRow: 1,
  columns: { itemName: "품명", lot: "LOT", warehouse: "창고", qty: "수량" },
  columnSum: 130,
  totalRowsQty: 0,
  nonPositiveQty: 0,
  importedQty: 130,
  importedRows: 2,
  sourceRows: 4,
  issues: [
    {
      kind: "excludedNoQty",
      excelRow: 5,
      itemName: "설탕",
      lot: "L1",
      warehouse: "A",
      qtyRaw: "",
      qty: null,
      note: "수량 없음",
    },
    {
      kind: "mergedDup",
      excelRow: 3,
      itemName: "설탕",
      lot: "240101001",
      warehouse: "A",
      qtyRaw: "30",
      qty: 30,
      note: "합산",
      uid: "o0",
    },
  ],
};

function snapshot(rows: Omit<StockRow, "uid">[], importReport: ImportReport | null): StockSnapshot {
  return {
    month: "2025-03",
    baseDate: "2025-03-31",
    fileName: "재고.xlsx",
    importedAt: "2025-03-31T00:00:00.000Z",
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    rows: rows.map((r, i) => ({ ...r, uid: `o${i}`, src: i + 2 })),
    importReport,
    edits: null,
  };
}

const ROWS = [
  { itemName: "설탕", lot: "240101001", warehouse: "A", qty: 100 },
  { itemName: "", lot: "X-1", warehouse: "B", qty: 30 },
];

function Probe() {
  const store = useStore();
  const { nonce: _n, from: _f, ...preset } = store.detailPreset ?? {};
  void _n;
  void _f;
  return <pre data-testid="probe">{store.ready ? JSON.stringify({ page: store.page, preset }) : ""}</pre>;
}

async function mount(snap: StockSnapshot): Promise<MemoryBridge> {
  const bridge = createMemoryBridge();
  const index: SnapshotMeta[] = [];
  await saveSnapshot(bridge, snap, index);
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <Probe />
      <CheckTab />
    </StoreProvider>,
  );
  await screen.findByText(/"page"/);
  return bridge;
}

const probe = () => JSON.parse(screen.getByTestId("probe").textContent ?? "{}");

afterEach(cleanup);

describe("inspection report tab", () => {
  it("shows the figures, the issue groups and the upload log of a month with import report", async () => {
    await mount(snapshot(ROWS, REPORT));
    expect(screen.getByTestId("check-imported").textContent).toBe("업로드 반영2행원본 데이터 4행 중");
    expect(screen.getByTestId("check-excluded").textContent).toContain("1행");
    expect(screen.getByTestId("check-warnings").textContent).toContain("2건");
    expect(screen.getByText(/^시트 '재고' · 제목행 1행/)).toBeTruthy();

    // Blank name and Lot format are open; the empty kinds read "없음" and cannot open.
    const blank = screen.getByTestId("check-issue-blankItem");
    expect(within(blank).getByRole("button", { expanded: true })).toBeTruthy();
    expect(within(screen.getByTestId("check-issue-noLot")).getByText("없음")).toBeTruthy();
    expect(within(screen.getByTestId("check-issue-noLot")).queryByRole("button")).toBeNull();

    fireEvent.click(within(blank).getByRole("button", { name: "세부 리스트에서 수정 →" }));
    expect(probe()).toEqual({ page: "detail", preset: { issue: "blankItem" } });
    expect(within(blank).getByRole("button", { expanded: true })).toBeTruthy();
    fireEvent.click(within(blank).getByText("(품명 빈칸)"));
    expect(probe().preset).toEqual({ uids: ["o1"] });

    expect(within(screen.getByTestId("check-import-excludedNoQty")).getByText("수량 없음")).toBeTruthy();
    const merged = screen.getByTestId("check-import-mergedDup");
    expect(within(merged).getByRole("button", { expanded: false })).toBeTruthy();
    fireEvent.click(within(merged).getByRole("button", { name: "세부 리스트에서 보기 →" }));
    expect(probe().preset).toEqual({ uids: ["o0"] });
  });

  it("explains a month without import report and leaves out the upload log", async () => {
    await mount(snapshot(ROWS, null));
    expect(screen.getByTestId("check-imported").textContent).toContain("원본 정보 없음 (v1.0 업로드)");
    expect(screen.getByTestId("check-excluded").textContent).toContain("0행");
    expect(screen.getByText(/이전 버전\(v1\.0\)에서 업로드되어/)).toBeTruthy();
    expect(screen.queryByText("③ 업로드할 때 처리한 내역")).toBeNull();
    expect(screen.getByText("직접 수정한 내역이 없습니다.")).toBeTruthy();
  });
});
