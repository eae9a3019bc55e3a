// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { editRowEdit, type StockRow, type StockSnapshot } from "../core";
import { StoreProvider, memoryHistory, useStore } from "../store";
import { createMemoryBridge, saveSnapshot, type MemoryBridge } from "../storage";
import { RowEditor } from "./RowEditor";

const MONTH_FILE = "snapshots/2025-03.json";

function month(rows: Omit<StockRow, "uid">[], edit?: (s: StockSnapshot) => StockSnapshot): StockSnapshot {
  const s: StockSnapshot = {
    month: "2025-03",
    baseDate: "2025-03-31",
    fileName: "재고.xlsx",
    importedAt: "2025-04-01T00:00:00.000Z",
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: 0,
    rows: rows.map((r, i) => ({ ...r, uid: `o${i}` })),
    importReport: null,
    edits: null,
  };
  return edit ? edit(s) : s;
}

const UPLOADED = { itemName: "원료 A", warehouse: "1창고", lot: "250101001", qty: 120, src: 7 };

function Toasts() {
  const store = useStore();
  return (
    <ul data-testid="toasts">
      {store.toasts.map((t) => (
        <li key={t.id}>{`${t.kind}:${t.text}`}</li>
      ))}
    </ul>
  );
}

async function open(snapshot: StockSnapshot, uid: string | null) {
  const bridge: MemoryBridge = createMemoryBridge();
  await saveSnapshot(bridge, snapshot, []);
  bridge.calls.length = 0;
  const onClose = vi.fn();
  function Ready() {
    const store = useStore();
    return store.ready ? <RowEditor month="2025-03" uid={uid} onClose={onClose} /> : null;
  }
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <Toasts />
      <Ready />
    </StoreProvider>,
  );
  await screen.findByRole("dialog");
  const saveButton = () => screen.getByRole("button", { name: "저장" }) as HTMLButtonElement;
  const monthWrites = () => bridge.calls.filter((c) => c.op === "write" && c.name === MONTH_FILE).length;
  return { bridge, onClose, saveButton, monthWrites };
}

const field = (label: RegExp) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: RegExp, value: string) => fireEvent.change(field(label), { target: { value } });

afterEach(cleanup);

describe("the row editor", () => {
  it("keeps the dialog and the typed line when the store fails, and saves on the next try", async () => {
    const { bridge, onClose, saveButton } = await open(month([UPLOADED]), null);
    expect(screen.getByRole("heading").textContent).toBe("행 추가 (2025년 03월)");
    expect(screen.queryByLabelText(/품번/)).toBeNull();
    expect(screen.queryByLabelText(/금액/)).toBeNull();
    type(/품명/, "원료 B");
    type(/^Lot/, "IMP-A23");
    expect(saveButton().disabled).toBe(true);
    type(/수량/, "1,500");
    expect(screen.getByText(/⚠ Lot 앞 6자리가 날짜/)).toBeTruthy();

    const write = bridge.writeText;
    bridge.writeText = () => Promise.reject(`${MONTH_FILE} 저장 실패: 디스크 가득 참`);
    await act(async () => fireEvent.click(saveButton()));
    expect(screen.getByTestId("toasts").textContent).toContain(
      `error:저장 실패: ${MONTH_FILE} 저장 실패: 디스크 가득 참`,
    );
    expect(onClose).not.toHaveBeenCalled();
    expect(field(/품명/).value).toBe("원료 B");
    expect(saveButton().disabled).toBe(false);

    bridge.writeText = write;
    await act(async () => fireEvent.click(saveButton()));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(screen.getByTestId("toasts").textContent).toContain("ok:행을 추가했습니다.");
    const stored = JSON.parse(bridge.files.get(MONTH_FILE)!) as { edits: { added: StockRow[] } };
    expect(stored.edits.added[0]).toMatchObject({
      itemName: "원료 B",
      warehouse: "(창고 미지정)",
      lot: "IMP-A23",
      qty: 1500,
    });
  });

  it("saves an unchanged line without writing and still confirms it", async () => {
    const { onClose, saveButton, monthWrites } = await open(month([UPLOADED]), "o0");
    expect(screen.getByRole("heading").textContent).toBe("행 수정");
    expect(field(/수량/).value).toBe("120");
    await act(async () => fireEvent.click(saveButton()));
    expect(onClose).toHaveBeenCalled();
    expect(monthWrites()).toBe(0);
    expect(screen.getByTestId("toasts").textContent).toContain("ok:행을 수정했습니다.");
  });

  it("fills the uploaded values back in, item code and amount included", async () => {
    const edited = month([{ ...UPLOADED, itemCode: "P-1", amount: 5000 }], (s) =>
      editRowEdit(s, "o0", { ...UPLOADED, itemName: "원료 Z", qty: 99 }),
    );
    const { onClose, saveButton } = await open(edited, "o0");
    expect(screen.getByText("업로드 원본 (엑셀 7행): 원료 A / 1창고 / 250101001 / 수량 120 kg")).toBeTruthy();
    expect(field(/품명/).value).toBe("원료 Z");
    // The edited line has neither, so the month's flags alone decide, and they are off.
    expect(screen.queryByLabelText(/금액/)).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "원본 값으로" }));
    expect([field(/품번/).value, field(/품명/).value, field(/수량/).value, field(/금액/).value]).toEqual([
      "P-1",
      "원료 A",
      "120",
      "5000",
    ]);
    await act(async () => fireEvent.click(saveButton()));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
  });
});
