// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { memoryHistory, StoreProvider, useStore } from "../store";
import { createMemoryBridge, type InstallProgress, type MemoryBridge, type UpdateInfo } from "../storage";
import { useUpdateFlow, UpdateProvider, type UpdateFlow } from "./";
import { UpdateBanner } from "./UpdateBanner";
import { UpdateRoot } from "./UpdateRoot";

const older: UpdateInfo = {
  version: "1.5.2",
  currentVersion: "1.5.3",
  notes: "되돌릴 내용",
  date: null,
  installable: true,
};
const newer: UpdateInfo = {
  version: "1.5.4",
  currentVersion: "1.5.3",
  notes: "",
  date: "2026-12-01T10:00:00Z",
  installable: true,
};

const mounted: { flow?: UpdateFlow } = {};
const flow = () => mounted.flow as UpdateFlow;

function Probe() {
  const current = useUpdateFlow();
  useEffect(() => {
    mounted.flow = current;
  }, [current]);
  const store = useStore();
  if (!store.ready) return null;
  return (
    <>
      <ul data-testid="toasts">
        {store.toasts.map((t) => (
          <li key={t.id} data-kind={t.kind}>
            {t.text}
          </li>
        ))}
      </ul>
      <UpdateBanner />
      <UpdateRoot />
    </>
  );
}

async function mount(bridge: MemoryBridge) {
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <UpdateProvider bridge={bridge}>
        <Probe />
      </UpdateProvider>
    </StoreProvider>,
  );
  await screen.findByTestId("toasts");
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the update dialog", { timeout: 30_000 }, () => {
  it("shows the rollback texts and cannot be closed while busy; the bar stands at half without a size", async () => {
    let report: InstallProgress = () => undefined;
    const bridge = createMemoryBridge({
      overrides: {
        checkRollback: async () => older,
        installUpdate: (onProgress) => {
          report = onProgress;
          return new Promise(() => undefined);
        },
      },
    });
    await mount(bridge);
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
    await act(() => flow().checkForRollback("https://updates.test/latest.json", ""));

    expect(screen.getByRole("heading", { name: "이전 버전 v1.5.2으로 되돌리기" })).toBeTruthy();
    expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toContain(
      "되돌린 뒤에는 v1.5.3 업데이트 안내를 띄우지 않습니다. 그다음 새 버전이 나오면 다시 안내합니다.",
    );
    expect(screen.getByText("v1.5.2 변경 내용")).toBeTruthy();
    expect(screen.getByText(/^되돌린 뒤 프로그램이 자동으로 다시 시작됩니다\./)).toBeTruthy();
    expect(screen.queryByText("이 버전 건너뛰기")).toBeNull();

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "되돌리기" })));
    act(() => {
      report(3 * 1024 * 1024, null);
      vi.advanceTimersToNextFrame();
    });
    expect(screen.getByRole("button", { name: "되돌리는 중…" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "취소" })).toHaveProperty("disabled", true);
    expect(screen.getByText("다운로드 3.0MB")).toBeTruthy();
    const fill = screen.getByTestId("update-progress").querySelector(".update-bar-fill") as HTMLElement;
    expect(fill.style.width).toBe("50%");

    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.click(screen.getByRole("button", { name: "닫기" }));
    expect(flow().state.get()).toMatchObject({ dialog: true, phase: "downloading" });
    expect(JSON.parse(bridge.files.get("settings.json")!).skipVersion).toBe("1.5.3");
  });

  it("skipping a version saves it, hides the offer and says so once the write is done", async () => {
    const bridge = createMemoryBridge({ overrides: { checkUpdate: async () => newer } });
    await mount(bridge);
    await act(() => flow().checkForUpdate("https://updates.test/latest.json", "", true, null));
    expect(screen.getByRole("status").textContent).toBe("🔔 새 버전 v1.5.4이(가) 있습니다.업데이트 보기");

    fireEvent.click(screen.getByRole("button", { name: "업데이트 보기" }));
    expect(screen.getByText("(2026-12-01)")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "나중에" }));
    expect(screen.getByRole("status")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "업데이트 보기" }));
    await act(async () => fireEvent.click(screen.getByText("이 버전 건너뛰기")));
    expect(screen.queryByRole("status")).toBeNull();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(JSON.parse(bridge.files.get("settings.json")!).skipVersion).toBe("1.5.4");
    const toast = screen.getByTestId("toasts").querySelector("li");
    expect(toast?.dataset.kind).toBe("info");
    expect(toast?.textContent).toBe(
      "v1.5.4 안내를 건너뜁니다. 설정 › 프로그램 업데이트에서 언제든 설치할 수 있습니다.",
    );
  });

  it("offers the download page instead of installing where the program came from the .deb", async () => {
    const opened: string[] = [];
    const installUpdate = vi.fn(() => Promise.resolve());
    const bridge = createMemoryBridge({
      overrides: {
        checkUpdate: async () => ({ ...newer, installable: false }),
        openExternal: async (url) => void opened.push(url),
        installUpdate,
      },
    });
    await mount(bridge);
    await act(() => flow().checkForUpdate("https://updates.test/kestrova/latest.json", "", false, null));

    expect(screen.getByTestId("update-package-install").textContent).toBe(
      "이 컴퓨터에는 프로그램이 시스템 패키지(.deb)로 설치되어 있어 프로그램 안에서 바꿀 수 없습니다. " +
        "다운로드 페이지에서 v1.5.4 .deb 파일을 받아 설치해 주세요. 데이터는 그대로 유지됩니다.",
    );
    expect(screen.queryByRole("button", { name: "지금 업데이트" })).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "다운로드 페이지 열기" })));
    expect(opened).toEqual(["https://updates.example.invalid/kestrova/"]);
    expect(installUpdate).not.toHaveBeenCalled();
    expect(bridge.files.has("before-update.json")).toBe(false);
  });
});
