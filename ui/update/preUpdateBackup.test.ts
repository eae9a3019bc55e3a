import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_SETTINGS, setClock, type Settings } from "../core";
import { AppStoreCore, memoryHistory } from "../store";
import { createMemoryBridge, type MemoryBridge, type UpdateInfo } from "../storage";
import { beforeInstallFor, BEFORE_UPDATE_FILE, preUpdateNote, readAutoBackup } from "./preUpdateBackup";
import { createUpdateFlow } from "./updateFlow";

const lotRow = (lot: string) => ({ lotKey: `원료 A␟${lot}`, itemName: "원료 A", lot });
const offer: UpdateInfo = {
  version: "1.5.4",
  currentVersion: "1.5.3",
  notes: "",
  date: null,
  installable: true,
};
const older: UpdateInfo = {
  version: "1.5.2",
  currentVersion: "1.5.3",
  notes: "",
  date: null,
  installable: true,
};

async function startedStore(settings: Partial<Settings>) {
  const bridge = createMemoryBridge({
    files: { "settings.json": JSON.stringify({ ...DEFAULT_SETTINGS, ...settings }) },
  });
  const core = new AppStoreCore({ bridge, history: memoryHistory() });
  await core.load();
  return { bridge, core };
}

/**
 * Records the order of writes and the installation; the Lot file's write takes a second, and `duringBackup`
 * runs while the backup is being written.
 */
function recordSteps(bridge: MemoryBridge, duringBackup = () => {}) {
  const steps: string[] = [];
  const write = bridge.writeText;
  bridge.writeText = async (name, content, backup) => {
    if (name === BEFORE_UPDATE_FILE) duringBackup();
    if (name === "lots.json") await new Promise((done) => setTimeout(done, 1000));
    await write(name, content, backup);
    steps.push(name);
  };
  bridge.installUpdate = () => {
    steps.push("install");
    return new Promise(() => undefined);
  };
  return steps;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-12-16T09:00:00.000Z"));
  setClock(() => new Date());
});
afterEach(() => {
  setClock(null);
  vi.useRealTimers();
});

describe("before the installation", () => {
  it("updating: clears the skip, backs up everything queued before it, installs once the queue is empty", async () => {
    const { bridge, core } = await startedStore({ skipVersion: "1.5.4" });
    // A write queued while the backup is written must also be on disk before the program ends.
    const steps = recordSteps(bridge, () => void core.setStatus([lotRow("L2")], "scrap"));
    const shown = core.getSnapshot().settings;
    // A plan set just before: its write is still queued when the button is pressed.
    void core.setStatus([lotRow("L1")], "use");
    const flow = createUpdateFlow(bridge);
    void flow.runInstall(beforeInstallFor(core.getSnapshot(), "update", offer, shown));
    await vi.advanceTimersByTimeAsync(1000);
    expect(steps).toEqual(["lots.json", "settings.json", BEFORE_UPDATE_FILE]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(steps).toEqual(["lots.json", "settings.json", BEFORE_UPDATE_FILE, "lots.json", "install"]);

    expect(JSON.parse(bridge.files.get("settings.json")!).skipVersion).toBeNull();
    const backup = JSON.parse(bridge.files.get(BEFORE_UPDATE_FILE)!);
    expect(backup.note).toBe("v1.5.3 → v1.5.4 업데이트 직전");
    // The settings as shown when the dialog opened, the plan as just set.
    expect(backup.settings.skipVersion).toBe("1.5.4");
    expect(backup.lots.meta["원료 A␟L1"].status).toBe("use");
    expect(bridge.calls.find((c) => c.op === "write" && c.name === BEFORE_UPDATE_FILE)).toMatchObject({
      backup: true,
    });
  });

  it("rolling back: skips the version being left before the backup, then installs", async () => {
    const { bridge, core } = await startedStore({});
    const steps = recordSteps(bridge);
    const flow = createUpdateFlow(bridge);
    void flow.runInstall(
      beforeInstallFor(core.getSnapshot(), "rollback", older, core.getSnapshot().settings),
    );
    await vi.advanceTimersByTimeAsync(0);
    expect(steps).toEqual(["settings.json", BEFORE_UPDATE_FILE, "install"]);
    expect(JSON.parse(bridge.files.get("settings.json")!).skipVersion).toBe("1.5.3");
    const backup = JSON.parse(bridge.files.get(BEFORE_UPDATE_FILE)!);
    expect(backup).toMatchObject({ note: "v1.5.3 → v1.5.2 되돌리기 직전", settings: { skipVersion: null } });
  });

  it("a failed backup write stops the installation and shows in the dialog", async () => {
    const { bridge, core } = await startedStore({});
    const installUpdate = vi.fn(() => Promise.reject("unused"));
    bridge.installUpdate = installUpdate;
    const write = bridge.writeText;
    bridge.writeText = (name, content, backup) =>
      name === BEFORE_UPDATE_FILE
        ? Promise.reject("before-update.json 저장 실패: 디스크 가득 참")
        : write(name, content, backup);
    const flow = createUpdateFlow(bridge);
    await flow.runInstall(beforeInstallFor(core.getSnapshot(), "update", offer, core.getSnapshot().settings));
    expect(installUpdate).not.toHaveBeenCalled();
    expect(flow.state.get()).toMatchObject({
      phase: "error",
      error: "before-update.json 저장 실패: 디스크 가득 참",
    });
  });
});

describe("the automatic backup in the settings card", () => {
  it.each([
    { name: "missing", file: undefined, expected: null },
    { name: "not JSON", file: "{나쁜", expected: null },
    {
      name: "not a backup",
      file: JSON.stringify({ exportedAt: "2026-12-01T00:00:00.000Z" }),
      expected: null,
    },
  ])("counts a $name file as absent", async ({ file, expected }) => {
    const bridge = createMemoryBridge({ files: file === undefined ? {} : { [BEFORE_UPDATE_FILE]: file } });
    expect(await readAutoBackup(bridge)).toBe(expected);
  });

  it("reads the time and note of a written backup", async () => {
    const { bridge, core } = await startedStore({});
    await beforeInstallFor(core.getSnapshot(), "update", offer, core.getSnapshot().settings)();
    expect(await readAutoBackup(bridge)).toMatchObject({
      exportedAt: "2026-12-16T09:00:00.000Z",
      note: preUpdateNote("update", offer),
    });
  });
});
