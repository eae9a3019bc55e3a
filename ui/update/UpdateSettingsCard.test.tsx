// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { DEFAULT_SETTINGS } from "../core";
import { memoryHistory, StoreProvider, useStore } from "../store";
import { createMemoryBridge, type HostBridge, type MemoryBridge } from "../storage";
import { UpdateProvider } from "./UpdateContext";
import { UpdateSettingsCard } from "./UpdateSettingsCard";

const NOT_SET_UP = "이 빌드에는 업데이트 서버 주소가 들어 있지 않아 업데이트가 설정되어 있지 않습니다.";

function Card() {
  return useStore((s) => s.ready) ? <UpdateSettingsCard /> : null;
}

async function mount(bridge: MemoryBridge) {
  render(
    <StoreProvider bridge={bridge} history={memoryHistory()}>
      <UpdateProvider bridge={bridge}>
        <Card />
      </UpdateProvider>
    </StoreProvider>,
  );
  await screen.findByText("프로그램 업데이트");
  // The host's answer about its version and built-in address.
  await act(async () => undefined);
}

function bridgeWith(builtIn: string, userUrl: string, overrides: Partial<Omit<HostBridge, "kind">> = {}) {
  return createMemoryBridge({
    appInfo: { version: "1.5.3", defaultUpdateUrl: builtIn, dataDir: "/d" },
    files: { "settings.json": JSON.stringify({ ...DEFAULT_SETTINGS, updateUrl: userUrl }) },
    overrides,
  });
}

afterEach(cleanup);

describe("the program update card", { timeout: 30_000 }, () => {
  it.each([
    { name: "a build without an address", builtIn: "", userUrl: "", shown: true },
    { name: "a build with an address", builtIn: "https://r.test/latest.json", userUrl: "", shown: false },
    {
      name: "an address the user saved",
      builtIn: "",
      userUrl: "https://mine.test/latest.json",
      shown: false,
    },
  ])("says whether updates are set up: $name", async ({ builtIn, userUrl, shown }) => {
    await mount(bridgeWith(builtIn, userUrl));
    expect(screen.queryByText(NOT_SET_UP, { exact: false }) !== null).toBe(shown);
    const check = screen.getByRole("button", { name: "업데이트 확인" }) as HTMLButtonElement;
    expect(check.disabled).toBe(shown);
    if (!shown) return;
    fireEvent.click(screen.getByRole("button", { name: "고급 설정" }));
    expect(screen.getByText("업데이트 서버 주소 (비우면 기본값: 없음)")).toBeTruthy();
  });

  it("says once, in Korean, which server could not be reached", async () => {
    const bridge = bridgeWith("https://r.test/latest.json", "", {
      checkUpdate: () =>
        Promise.reject("업데이트 확인 실패: 서버를 찾을 수 없습니다 (https://r.test/latest.json)"),
    });
    await mount(bridge);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "업데이트 확인" })));
    const failure = screen.getByRole("alert").firstElementChild?.textContent;
    expect(failure).toBe("업데이트 실패: 서버를 찾을 수 없습니다 (https://r.test/latest.json)");
  });
});
