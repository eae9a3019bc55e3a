// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { StoreProvider, memoryHistory, useStore } from "../store";
import { createMemoryBridge, saveSnapshot, type HostBridge } from "../storage";
import { snapshot } from "../storage/fixtures";
import { DataPage } from "./DataPage";

function Toasts() {
  const store = useStore();
  return (
    <ul data-testid="toasts">
      {store.toasts.map((t) => (
        <li key={t.id}>{t.text}</li>
      ))}
    </ul>
  );
}

/** A data directory holding 2025-03, read through a bridge with the given methods replaced. */
async function mountWith(overrides: Partial<Omit<HostBridge, "kind">>) {
  const seed = createMemoryBridge();
  await saveSnapshot(seed, snapshot("2025-03"), []);
  const bridge = createMemoryBridge({ files: Object.fromEntries(seed.files), overrides });
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <Toasts />
      <DataPage />
    </StoreProvider>,
  );
  await screen.findByText("등록된 월별 데이터 (1개월)");
  return bridge;
}

const toasts = () => screen.getByTestId("toasts").textContent ?? "";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("stored months and backup when the host fails", { timeout: 60_000 }, () => {
  it.each([
    {
      action: "샘플 데이터로 체험하기",
      overrides: {
        writeText: () => Promise.reject<never>("snapshots/2025-10.json 저장 실패: 디스크 가득 참"),
      },
      shown: "샘플 데이터 불러오기 실패: snapshots/2025-10.json 저장 실패: 디스크 가득 참",
      notShown: "샘플 데이터를 불러왔습니다",
    },
    {
      action: "전체 백업 파일 저장",
      overrides: { saveFile: () => Promise.reject<never>("파일 저장 실패: 권한 없음") },
      shown: "백업 저장 실패: 파일 저장 실패: 권한 없음",
      notShown: "백업 파일을 저장했습니다",
    },
    {
      action: "삭제",
      overrides: { remove: () => Promise.reject<never>("snapshots/2025-03.json 삭제 실패: 사용 중") },
      shown: "삭제 실패: snapshots/2025-03.json 삭제 실패: 사용 중",
      notShown: "삭제했습니다.",
    },
  ])("$action shows its failure and no success", async ({ action, overrides, shown, notShown }) => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    await mountWith(overrides);
    fireEvent.click(screen.getByRole("button", { name: action }));
    await waitFor(() => expect(toasts()).toContain(shown));
    expect(toasts()).not.toContain(notShown);
    expect(screen.getByText("등록된 월별 데이터 (1개월)")).toBeTruthy();
  });
});
