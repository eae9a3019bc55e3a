// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { StoreProvider, memoryHistory, useStore } from "../store";
import { createMemoryBridge, type MemoryBridge } from "../storage";
import { DataPage } from "./DataPage";

const XLSX_BYTES = readFileSync("ui/import/fixtures/stock.xlsx");

function Probe() {
  const store = useStore();
  return (
    <div data-testid="probe">
      {store.ready ? `ready ${store.curMonth ?? "-"} ${store.page}` : "loading"}
      {store.toasts.map((t) => (
        <p key={t.id} data-kind={t.kind}>
          {t.text}
        </p>
      ))}
    </div>
  );
}

function mount(bridge: MemoryBridge) {
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <Probe />
      <DataPage />
    </StoreProvider>,
  );
}

async function pickFile(name: string, bytes: Uint8Array) {
  await screen.findByText("월별 재고 파일 업로드");
  fireEvent.change(screen.getByLabelText("업로드할 달"), { target: { value: "2025-03" } });
  const file = new File([new Uint8Array(bytes)], name);
  await act(async () => {
    fireEvent.change(screen.getByTestId("stock-file-input"), { target: { files: [file] } });
  });
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("monthly upload", { timeout: 180_000 }, () => {
  it("previews a workbook, takes in an excluded line and saves the month", async () => {
    const bridge = createMemoryBridge();
    mount(bridge);
    await pickFile("stock.xlsx", XLSX_BYTES);
    await screen.findByRole("heading", { name: /업로드 확인: stock\.xlsx/ }, { timeout: 45_000 });

    fireEvent.click(await screen.findByLabelText("13행 포함"));
    await screen.findByText("포함으로 바꾼 행 1건은 반영됩니다.");

    const save = screen.getByRole("button", { name: "2025년 3월 저장" }) as HTMLButtonElement;
    // The include list re-extracts first; saving waits for it.
    await waitFor(() => expect(save.disabled).toBe(false), { timeout: 45_000 });
    fireEvent.click(save);
    await waitFor(() => expect(bridge.files.has("snapshots/2025-03.json")).toBe(true), { timeout: 45_000 });
    await waitFor(() => expect(screen.getByTestId("probe").textContent).toContain("ready 2025-03"), {
      timeout: 45_000,
    });
    expect(screen.getByTestId("probe").textContent).toMatch(
      /2025년 3월 재고 \d+건을 저장했습니다\. 확인 필요/,
    );
    // The preview is gone once the month is stored.
    expect(screen.queryByRole("heading", { name: /업로드 확인/ })).toBeNull();
  });

  it("reports an unreadable file and keeps the upload card", async () => {
    mount(createMemoryBridge());
    await pickFile("broken.xlsx", new TextEncoder().encode("PK\u0003\u0004 not really a workbook"));
    await waitFor(
      () => expect(screen.getByTestId("probe").textContent).toContain("파일을 읽을 수 없습니다: "),
      {
        timeout: 45_000,
      },
    );
    expect(screen.getByText("월별 재고 파일 업로드")).toBeTruthy();
  });

  it("asks before replacing a stored month and changes nothing when declined", async () => {
    const bridge = createMemoryBridge();
    mount(bridge);
    await pickFile("stock.xlsx", XLSX_BYTES);
    fireEvent.click(await screen.findByRole("button", { name: "2025년 3월 저장" }, { timeout: 45_000 }));
    await waitFor(() => expect(bridge.files.has("snapshots/2025-03.json")).toBe(true), { timeout: 45_000 });
    const stored = bridge.files.get("snapshots/2025-03.json");

    fireEvent.click(screen.getByRole("tab", { name: /월별 데이터/ }));
    await pickFile("stock.xlsx", XLSX_BYTES);
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    fireEvent.click(await screen.findByRole("button", { name: "2025년 3월 교체 저장" }, { timeout: 45_000 }));
    expect(confirm).toHaveBeenCalledWith(
      expect.stringContaining("2025년 3월 데이터가 이미 있습니다. 새 파일로 교체할까요?"),
    );
    expect(bridge.files.get("snapshots/2025-03.json")).toBe(stored);
    expect(screen.getByRole("heading", { name: /업로드 확인/ })).toBeTruthy();
  });
});
