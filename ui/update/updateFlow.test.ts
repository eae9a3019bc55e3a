import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createMemoryBridge, type HostBridge, type InstallProgress, type UpdateInfo } from "../storage";
import {
  AUTO_CHECK_DELAY_MS,
  createUpdateFlow,
  NO_PREVIOUS_VERSION,
  NO_UPDATE_URL,
  type FrameScheduler,
} from "./updateFlow";

const URL = "https://updates.test/kestrova/latest.json";
const release = (version: string, currentVersion = "1.5.3"): UpdateInfo => ({
  version,
  currentVersion,
  notes: "고친 점",
  date: "2026-12-01T00:00:00Z",
  installable: true,
});

function flowWith(overrides: Partial<Omit<HostBridge, "kind">> = {}, kind: HostBridge["kind"] = "desktop") {
  const bridge = createMemoryBridge({ kind, overrides });
  return createUpdateFlow(bridge);
}

/** A host answer that the test settles by hand. */
function pending<T>() {
  let settle!: { resolve: (value: T) => void; reject: (reason: unknown) => void };
  const promise = new Promise<T>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("checking for a new version", () => {
  it.each([
    {
      name: "an automatic check that finds a release shows the banner only",
      automatic: true,
      skip: null,
      answer: () => Promise.resolve(release("1.5.4")),
      expected: { phase: "available", dialog: false, error: null, info: release("1.5.4") },
    },
    {
      name: "an automatic check is silent about the skipped version",
      automatic: true,
      skip: "1.5.4",
      answer: () => Promise.resolve(release("1.5.4")),
      expected: { phase: "idle", dialog: false, info: null },
    },
    {
      name: "a manual check still offers the skipped version and opens the dialog",
      automatic: false,
      skip: "1.5.4",
      answer: () => Promise.resolve(release("1.5.4")),
      expected: { phase: "available", dialog: true, info: release("1.5.4") },
    },
    {
      name: "an automatic check that fails stays silent",
      automatic: true,
      skip: null,
      answer: () => Promise.reject("업데이트 확인 실패: 시간 초과"),
      expected: { phase: "idle", error: "업데이트 확인 실패: 시간 초과", dialog: false },
    },
    {
      name: "a manual check that fails shows the failure",
      automatic: false,
      skip: null,
      answer: () => Promise.reject("업데이트 확인 실패: 시간 초과"),
      expected: { phase: "error", error: "업데이트 확인 실패: 시간 초과" },
    },
    {
      name: "no newer version",
      automatic: false,
      skip: null,
      answer: () => Promise.resolve(null),
      expected: { phase: "none", info: null, dialog: false },
    },
  ])("$name", async ({ automatic, skip, answer, expected }) => {
    const checkUpdate = vi.fn(answer);
    const flow = flowWith({ checkUpdate });
    await flow.checkForUpdate(URL, "http://proxy:8080", automatic, skip);
    expect(checkUpdate).toHaveBeenCalledWith(URL, "http://proxy:8080");
    expect(flow.state.get()).toMatchObject({ mode: "update", ...expected });
  });

  it("either check without an address fails at once, automatic or not", async () => {
    const checkUpdate = vi.fn();
    const flow = flowWith({ checkUpdate, checkRollback: checkUpdate });
    await flow.checkForUpdate("", "", true, null);
    expect(flow.state.get()).toMatchObject({ phase: "error", error: NO_UPDATE_URL });
    await flow.checkForRollback("", "");
    expect(flow.state.get()).toMatchObject({ phase: "error", error: NO_UPDATE_URL });
    expect(checkUpdate).not.toHaveBeenCalled();
  });

  it("the built-in address is asked for once, the user's is trimmed, a failed answer is remembered as empty", async () => {
    const appInfo = vi.fn(async () => ({ version: "1.5.3", defaultUpdateUrl: URL, dataDir: "/d" }));
    const flow = flowWith({ appInfo });
    expect(await flow.resolveUpdateUrl("  https://mine.test/latest.json ")).toBe(
      "https://mine.test/latest.json",
    );
    expect(await flow.resolveUpdateUrl("")).toBe(URL);
    expect(await flow.resolveUpdateUrl("   ")).toBe(URL);
    expect(appInfo).toHaveBeenCalledTimes(1);

    const failing = vi.fn(() => Promise.reject("app_info 실패"));
    const offline = flowWith({ appInfo: failing });
    expect(await offline.resolveUpdateUrl("")).toBe("");
    expect(await offline.resolveUpdateUrl("")).toBe("");
    expect(failing).toHaveBeenCalledTimes(1);
  });
});

describe("going back to the previous version", () => {
  it("asks for the manifest beside the given one and opens the dialog in rollback mode", async () => {
    const checkRollback = vi.fn(async () => release("1.5.2"));
    const flow = flowWith({ checkRollback });
    await flow.checkForRollback(URL, "");
    expect(checkRollback).toHaveBeenCalledWith("https://updates.test/kestrova/previous.json", "");
    expect(flow.state.get()).toMatchObject({ phase: "available", mode: "rollback", dialog: true });
  });

  it.each([
    { answer: () => Promise.resolve(null), error: NO_PREVIOUS_VERSION },
    {
      answer: () => Promise.reject("업데이트 확인 실패: 404"),
      error:
        "이전 버전 정보를 받지 못했습니다. 이전 버전 보관은 v1.4.1 배포부터 시작됩니다. (업데이트 확인 실패: 404)",
    },
  ])("without a previous version it fails with $error", async ({ answer, error }) => {
    const flow = flowWith({ checkRollback: answer });
    await flow.checkForRollback(URL, "");
    expect(flow.state.get()).toMatchObject({ phase: "error", mode: "update", error, dialog: false });
  });
});

describe("closing the dialog", () => {
  it("keeps an update offer for the banner but drops a rollback offer", async () => {
    const flow = flowWith({
      checkUpdate: async () => release("1.5.4"),
      checkRollback: async () => release("1.5.2"),
    });
    await flow.checkForUpdate(URL, "", false, null);
    flow.closeUpdateDialog();
    expect(flow.state.get()).toMatchObject({ phase: "available", info: release("1.5.4"), dialog: false });

    await flow.checkForRollback(URL, "");
    flow.closeUpdateDialog();
    expect(flow.state.get()).toMatchObject({ phase: "idle", info: null, dialog: false, mode: "update" });
  });
});

describe("installing", () => {
  /** Frames the test draws by hand. */
  function manualFrames() {
    const queued: (() => void)[] = [];
    const frame: FrameScheduler = (draw) => {
      queued.push(draw);
      return () => queued.splice(queued.indexOf(draw), 1);
    };
    return { frame, drawAll: () => queued.splice(0).forEach((draw) => draw()) };
  }

  it("draws the newest progress once per frame and turns to installing when all bytes are in", async () => {
    let report: InstallProgress = () => undefined;
    const install = pending<void>();
    const frames = manualFrames();
    const bridge = createMemoryBridge({
      overrides: {
        installUpdate: (onProgress) => {
          report = onProgress;
          return install.promise;
        },
      },
    });
    const flow = createUpdateFlow(bridge, { frame: frames.frame });
    const notified = vi.fn();
    flow.state.subscribe(notified);
    const running = flow.runInstall(async () => undefined);
    await vi.advanceTimersByTimeAsync(0);
    expect(flow.state.get()).toMatchObject({ phase: "downloading", downloaded: 0, total: null });

    notified.mockClear();
    for (let bytes = 1; bytes <= 1000; bytes++) report(bytes * 1024, 2048 * 1024);
    expect(notified).not.toHaveBeenCalled();
    frames.drawAll();
    expect(notified).toHaveBeenCalledTimes(1);
    expect(flow.state.get()).toMatchObject({
      phase: "downloading",
      downloaded: 1000 * 1024,
      total: 2048 * 1024,
    });

    report(2048 * 1024, 2048 * 1024);
    frames.drawAll();
    expect(flow.state.get().phase).toBe("installing");

    // A failure after that leaves the error, and no late frame overwrites it.
    report(1, 2048 * 1024);
    install.reject("먼저 업데이트 확인을 해주세요.");
    await running;
    frames.drawAll();
    expect(flow.state.get()).toMatchObject({ phase: "error", error: "먼저 업데이트 확인을 해주세요." });
  });

  it("a failure before the installation stops it and shows the message", async () => {
    const installUpdate = vi.fn(() => Promise.reject("unused"));
    const flow = flowWith({ installUpdate });
    await flow.runInstall(() => Promise.reject(new Error("before-update.json 저장 실패: 디스크 가득 참")));
    expect(installUpdate).not.toHaveBeenCalled();
    expect(flow.state.get()).toMatchObject({
      phase: "error",
      error: "before-update.json 저장 실패: 디스크 가득 참",
    });
  });
});

describe("the automatic check at start", () => {
  const settings = { autoCheckUpdate: true, updateUrl: "", updateProxy: "", skipVersion: null };

  it("runs once, 3 s after start, with the built-in address", async () => {
    const checkUpdate = vi.fn(async () => release("1.5.4"));
    const flow = flowWith({ checkUpdate });
    flow.scheduleAutoCheck(() => settings);
    await vi.advanceTimersByTimeAsync(AUTO_CHECK_DELAY_MS - 1);
    expect(checkUpdate).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(checkUpdate).toHaveBeenCalledWith("https://updates.example.invalid/kestrova/latest.json", "");
    expect(flow.state.get()).toMatchObject({ phase: "available", dialog: false });

    flow.closeUpdateDialog();
    flow.scheduleAutoCheck(() => settings);
    await vi.advanceTimersByTimeAsync(AUTO_CHECK_DELAY_MS * 2);
    expect(checkUpdate).toHaveBeenCalledTimes(1);
  });

  it.each([
    { name: "in the browser preview", kind: "browser" as const, given: settings, cancel: false },
    {
      name: "when switched off",
      kind: "desktop" as const,
      given: { ...settings, autoCheckUpdate: false },
      cancel: false,
    },
    { name: "when torn down before the 3 s", kind: "desktop" as const, given: settings, cancel: true },
  ])("does not run $name", async ({ kind, given, cancel }) => {
    const checkUpdate = vi.fn(async () => null);
    const flow = flowWith({ checkUpdate }, kind);
    const stop = flow.scheduleAutoCheck(() => given);
    if (cancel) stop();
    await vi.advanceTimersByTimeAsync(AUTO_CHECK_DELAY_MS * 2);
    expect(checkUpdate).not.toHaveBeenCalled();
  });

  it("a check scheduled again after a teardown still runs once (a remount)", async () => {
    const checkUpdate = vi.fn(async () => null);
    const flow = flowWith({ checkUpdate });
    flow.scheduleAutoCheck(() => settings)();
    flow.scheduleAutoCheck(() => settings);
    await vi.advanceTimersByTimeAsync(AUTO_CHECK_DELAY_MS);
    expect(checkUpdate).toHaveBeenCalledTimes(1);
  });

  it("is dropped when a manual rollback check has started, so its offer stays", async () => {
    const checkUpdate = vi.fn(async () => release("1.5.4"));
    const rollback = pending<UpdateInfo | null>();
    const flow = flowWith({ checkUpdate, checkRollback: () => rollback.promise });
    flow.scheduleAutoCheck(() => settings);
    await vi.advanceTimersByTimeAsync(1000);
    const checking = flow.checkForRollback(URL, "");
    await vi.advanceTimersByTimeAsync(AUTO_CHECK_DELAY_MS);
    rollback.resolve(release("1.5.2"));
    await checking;
    await vi.advanceTimersByTimeAsync(AUTO_CHECK_DELAY_MS);
    expect(checkUpdate).not.toHaveBeenCalled();
    expect(flow.state.get()).toMatchObject({ phase: "available", mode: "rollback", info: release("1.5.2") });
  });
});
