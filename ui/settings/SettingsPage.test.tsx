// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { memoryHistory, StoreProvider, useStore } from "../store";
import { createMemoryBridge, type MemoryBridge } from "../storage";
import { UpdateProvider } from "../update";
import { SettingsPage } from "./SettingsPage";

function Toasts() {
  const store = useStore();
  if (!store.ready) return null;
  return (
    <>
      <ul data-testid="toasts">
        {store.toasts.map((t) => (
          <li key={t.id}>{t.text}</li>
        ))}
      </ul>
      <SettingsPage />
    </>
  );
}

async function mount(bridge: MemoryBridge) {
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <UpdateProvider bridge={bridge}>
        <Toasts />
      </UpdateProvider>
    </StoreProvider>,
  );
  await screen.findByText("저장된 설정입니다.");
}

const toasts = () => [...screen.getByTestId("toasts").querySelectorAll("li")].map((li) => li.textContent);
const stored = (bridge: MemoryBridge) => JSON.parse(bridge.files.get("settings.json") ?? "{}");

afterEach(cleanup);

describe("the settings page", { timeout: 30_000 }, () => {
  it("saves the copy into the newest settings and says so only after the write", async () => {
    const bridge = createMemoryBridge();
    await mount(bridge);
    fireEvent.change(screen.getByLabelText("kg 표시 소수점 최대 자릿수"), { target: { value: "0" } });
    fireEvent.change(screen.getByLabelText("목표: 장기재고 비율"), { target: { value: "35.5" } });
    expect(screen.getByText("변경사항이 있습니다.")).toBeTruthy();
    // The unit applies at once and must survive the later save of the copy.
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "t" })));
    expect(stored(bridge).displayUnit).toBe("t");

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "설정 저장" })));
    expect(stored(bridge)).toMatchObject({ decimals: 0, targetRatio: 35.5, displayUnit: "t" });
    expect(toasts()).toEqual(["설정을 저장했습니다. 모든 화면에 즉시 반영됩니다."]);
    expect(screen.getByText("저장된 설정입니다.")).toBeTruthy();
  });

  it("a failed write shows only the store's failure", async () => {
    const bridge = createMemoryBridge({
      overrides: { writeText: () => Promise.reject("settings.json 저장 실패: 디스크 가득 참") },
    });
    await mount(bridge);
    fireEvent.change(screen.getByLabelText("kg 표시 소수점 최대 자릿수"), { target: { value: "1" } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "설정 저장" })));
    expect(toasts()).toEqual(["저장 실패: settings.json 저장 실패: 디스크 가득 참"]);
  });

  it("되돌리기 puts every working value back, the ratio text too", async () => {
    await mount(createMemoryBridge({ files: { "settings.json": JSON.stringify({ targetRatio: 20 }) } }));
    fireEvent.change(screen.getByLabelText("목표: 장기재고 비율"), { target: { value: "abc" } });
    fireEvent.change(screen.getByLabelText("1번째 구간 최대 개월"), { target: { value: "12" } });
    expect(screen.getByText("최대 개월은 위 구간보다 커야 합니다.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "설정 저장" })).toHaveProperty("disabled", true);
    fireEvent.click(screen.getByRole("button", { name: "되돌리기" }));
    expect(screen.getByLabelText("목표: 장기재고 비율")).toHaveProperty("value", "20");
    expect(screen.getByTestId("bucket-summary").textContent).toContain("정상: 6개월 이하");
    expect(screen.getByText("저장된 설정입니다.")).toBeTruthy();
  });

  it("refuses a provision rate above 100 with its message and saves a valid one with its bucket", async () => {
    const bridge = createMemoryBridge();
    await mount(bridge);
    const rate = () => screen.getByLabelText("3번째 구간 충당률");
    fireEvent.change(rate(), { target: { value: "150" } });
    expect(screen.getByRole("alert").textContent).toBe(
      "3번째 구간의 충당률은 0에서 100 사이의 숫자로 입력하세요. (비우면 0%)",
    );
    expect(screen.getByRole("button", { name: "설정 저장" })).toHaveProperty("disabled", true);
    fireEvent.change(rate(), { target: { value: "50" } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "설정 저장" })));
    expect(stored(bridge).buckets.map((b: { provisionRate?: number }) => b.provisionRate)).toEqual([
      undefined,
      undefined,
      50,
      undefined,
    ]);
  });
});
