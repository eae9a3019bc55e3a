// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { SnapshotMeta, StockSnapshot } from "../core";
import { StoreProvider, memoryHistory, useStore } from "../store";
import { createMemoryBridge, saveSnapshot } from "../storage";
import { BulkTab } from "./BulkTab";

afterEach(cleanup);

const MARCH: StockSnapshot = {
  month: "2025-03",
  baseDate: "2025-03-28",
  fileName: "재고.xlsx",
  importedAt: "2025-03-28T00:00:00.000Z",
  hasAmount: false,
  hasItemCode: false,
  hasUnit: false,
  rowCount: 2,
  totalQty: 300,
  rows: [
    { itemName: "설탕", lot: "230105-01", warehouse: "A", qty: 100, uid: "o0" },
    { itemName: "소금", lot: "230105-02", warehouse: "A", qty: 200, uid: "o1" },
  ],
  importReport: null,
  edits: null,
};

function Toasts() {
  return (
    <ul aria-label="toasts">
      {useStore().toasts.map((t) => (
        <li key={t.id}>{t.text}</li>
      ))}
    </ul>
  );
}

async function renderTab() {
  const bridge = createMemoryBridge();
  const index: SnapshotMeta[] = [];
  await saveSnapshot(bridge, MARCH, index);
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <BulkTab />
      <Toasts />
    </StoreProvider>,
  );
  await screen.findByText("의견 요청 양식 내보내기");
  return bridge;
}

const paste = (text: string) =>
  fireEvent.paste(screen.getByRole("textbox"), {
    clipboardData: { getData: (type: string) => (type === "text/plain" ? text : "") },
  });

const toasts = () => screen.getByLabelText("toasts").textContent;

describe("bulk input tab", () => {
  it("rejects a paste without a table and an unreadable file with their messages", async () => {
    await renderTab();
    paste("품명\tLot\t처리 계획");
    expect(toasts()).toContain("표를 찾지 못했습니다. 제목 행(품명·Lot·처리 계획)을 포함해 복사해 주세요.");
    const input = document.querySelector<HTMLInputElement>("input[type=file]") as HTMLInputElement;
    await act(async () => {
      // jsdom's File cannot read itself.
      const empty = Object.assign(new File([], "회신.xlsx"), { arrayBuffer: async () => new ArrayBuffer(0) });
      fireEvent.change(input, { target: { files: [empty] } });
    });
    expect(toasts()).toContain("파일을 읽을 수 없습니다: 빈 파일입니다.");
    expect(screen.queryByText("2. 적용 전 확인")).toBeNull();
  });

  it("applies once however often the button is clicked, then reads every line as unchanged", async () => {
    const bridge = await renderTab();
    paste("품명\tLot\t처리 계획\n설탕\t230105-01\t폐기\n소금\t230105-02\t사용");
    const button = await screen.findByRole("button", { name: "2건 적용" });
    await act(async () => {
      fireEvent.click(button);
      fireEvent.click(button);
    });
    await screen.findByText("적용했습니다. 대시보드와 세부 리스트에 바로 반영됩니다.");
    expect(JSON.parse(bridge.files.get("lots.json") as string).batches).toHaveLength(1);
    expect(screen.getByRole("button", { name: "0건 적용" })).toHaveProperty("disabled", true);
    expect(screen.getByText("변경 없음 2건")).toBeTruthy();
    expect(toasts()).toContain("2025년 3월에 2건을 적용했습니다.");

    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "방금 적용한 것 되돌리기" }));
    });
    expect(JSON.parse(bridge.files.get("lots.json") as string).batches).toHaveLength(0);
    expect(screen.getByRole("button", { name: "2건 적용" })).toHaveProperty("disabled", false);
  });
});
