// The update flow as the user sees it in the real program, against the local HTTPS release server:
// the banner after start, skipping a version, installing with the automatic backup, the rollback
// offer, restoring the backup, a stalled server pointing to the download page, and a program
// installed under /usr (as the .deb installs it) sending the user to the download page.
import { chmodSync, existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchDesktop, makeDesktopUser, waitFor, type DesktopApp, type DesktopUser } from "./desktopApp";
import {
  attachAfterRestart,
  BUILD_TIMEOUT_MS,
  NEW_VERSION,
  OLD_VERSION,
  programPid,
  publishReleases,
  TARGET,
  type Releases,
} from "./releases";

/** Clicks the first button whose text is `label`; false when there is none. */
function click(app: DesktopApp, label: string): Promise<boolean> {
  return app.session.execute<boolean>(
    `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
     if (button === undefined || button.disabled) return false;
     button.click();
     return true;`,
    label,
  );
}

/** The text of the first element matching `selector`, or null. */
function textOf(app: DesktopApp, selector: string): Promise<string | null> {
  return app.session.execute<string | null>(
    `return document.querySelector(arguments[0])?.textContent ?? null;`,
    selector,
  );
}

/** Types into a React-controlled field as the user would. */
function typeInto(app: DesktopApp, placeholder: string, value: string): Promise<null> {
  return app.session.execute<null>(
    `const input = document.querySelector('input[placeholder="' + arguments[0] + '"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, arguments[1]);
     input.dispatchEvent(new Event("input", { bubbles: true }));
     return null;`,
    placeholder,
    value,
  );
}

const dialogTitle = (app: DesktopApp) => textOf(app, "[role=dialog] h3");

const SYSTEM_PROGRAM = "/usr/local/bin/kestrova";

/**
 * A start script that runs `build` as a system package's program under /usr, in a mount namespace
 * of its own (a fresh /usr/local there), so the machine's /usr stays as it is; the program's
 * process id goes to `pidFile`.
 */
function installedUnderUsr(user: DesktopUser, build: string, pidFile: string): string {
  const script = join(user.root, "start-under-usr.sh");
  const unshare = process.getuid?.() === 0 ? "unshare --mount" : "unshare --map-root-user --mount";
  writeFileSync(
    script,
    `#!/bin/sh
echo $$ > '${pidFile}'
exec ${unshare} sh -c 'mount -t tmpfs -o mode=0755 kestrova /usr/local && mkdir /usr/local/bin &&
  cp "$0" ${SYSTEM_PROGRAM} && exec ${SYSTEM_PROGRAM} "$@"' '${build}' "$@"
`,
  );
  chmodSync(script, 0o755);
  return script;
}

describe("the update flow in the desktop program", () => {
  let user: DesktopUser;
  let releases: Releases;
  let app: DesktopApp | undefined;
  const dataFile = (name: string) => join(user.dataDir, name);
  const readJson = (name: string) => JSON.parse(readFileSync(dataFile(name), "utf8"));
  const latestRequests = () => releases.requests().filter((path) => path === "/latest.json").length;

  async function start(): Promise<DesktopApp> {
    app = await launchDesktop(user, { binary: releases.program, args: [] });
    return app;
  }

  async function stop() {
    await app?.close();
    app = undefined;
    // One instance only: a start while the old one lives would hand over to it.
    await waitFor("the program to end", () => programPid(releases.program) === undefined);
  }

  async function openSettings(current: DesktopApp) {
    await waitFor("the settings page", async () => {
      await current.session.execute(
        `[...document.querySelectorAll("nav button")].find((b) => b.textContent.startsWith("설정"))?.click();
         return null;`,
      );
      return (await textOf(current, ".update-card")) !== null;
    });
  }

  beforeAll(async () => {
    user = makeDesktopUser();
    releases = await publishReleases(user);
    mkdirSync(user.dataDir, { recursive: true });
    writeFileSync(dataFile("settings.json"), JSON.stringify({ updateUrl: `${releases.base}latest.json` }));
  }, BUILD_TIMEOUT_MS);

  afterAll(async () => {
    await app?.close();
    const pid = releases ? programPid(releases.program) : undefined;
    if (pid !== undefined) process.kill(pid, "SIGTERM");
    releases?.server.kill();
    user?.remove();
  });

  it("shows the banner after start with the dialog closed; a skipped version stays quiet after a restart", async () => {
    const first = await start();
    await waitFor(
      "the banner",
      async () => (await textOf(first, ".update-banner"))?.includes(`v${NEW_VERSION}`) ?? false,
    );
    expect(await dialogTitle(first)).toBeNull();

    expect(await click(first, "업데이트 보기")).toBe(true);
    await waitFor("the dialog", async () => (await dialogTitle(first)) === `새 버전 v${NEW_VERSION}`);
    expect(await click(first, "이 버전 건너뛰기")).toBe(true);
    await waitFor("the skip to be saved", () => readJson("settings.json").skipVersion === NEW_VERSION);
    expect(await textOf(first, ".update-banner")).toBeNull();
    await stop();

    const asked = latestRequests();
    const second = await start();
    await waitFor("the check at start", () => latestRequests() > asked);
    await openSettings(second);
    expect(await textOf(second, ".update-banner")).toBeNull();
    expect(await dialogTitle(second)).toBeNull();
    expect(await click(second, "업데이트 확인")).toBe(true);
    await waitFor("the offer", async () => (await dialogTitle(second)) === `새 버전 v${NEW_VERSION}`);
  });

  it("installs after writing before-update.json and restarts as the new version", async () => {
    const pid = programPid(releases.program)!;
    expect(await click(app!, "지금 업데이트")).toBe(true);
    const restarted = await attachAfterRestart(user, releases, pid);
    app = restarted;
    expect(await restarted.invoke("app_info", {})).toMatchObject({ value: { version: NEW_VERSION } });

    const backup = readJson("before-update.json");
    expect(backup.note).toBe(`v${OLD_VERSION} → v${NEW_VERSION} 업데이트 직전`);
    // The backup holds the settings as shown; the installation cleared the skip first.
    expect(backup.settings.skipVersion).toBe(NEW_VERSION);
    expect(readJson("settings.json").skipVersion).toBeNull();
  });

  it("offers the previous version with the rollback texts", async () => {
    const current = app!;
    await openSettings(current);
    await waitFor("the check buttons", async () => await click(current, "이전 버전 확인"));
    await waitFor(
      "the rollback offer",
      async () => (await dialogTitle(current)) === `이전 버전 v${OLD_VERSION}으로 되돌리기`,
    );
    const body = (await textOf(current, "[role=dialog]")) ?? "";
    expect(body).toContain(`되돌린 뒤에는 v${NEW_VERSION} 업데이트 안내를 띄우지 않습니다.`);
    expect(body).toContain("되돌린 뒤 프로그램이 자동으로 다시 시작됩니다.");
    expect(await textOf(current, "[role=dialog] button.danger")).toBe("되돌리기");
    expect(await click(current, "취소")).toBe(true);
  });

  it("restores the automatic backup from the settings card", async () => {
    const current = app!;
    await waitFor("the dialog to close", async () => (await dialogTitle(current)) === null);
    expect(await textOf(current, "[data-testid=auto-backup]")).toContain(
      `v${OLD_VERSION} → v${NEW_VERSION} 업데이트 직전`,
    );
    await current.session.execute(
      `window.__questions = [];
       window.confirm = (text) => { window.__questions.push(text); return true; };
       return null;`,
    );
    expect(await click(current, "이 백업으로 복원")).toBe(true);
    await waitFor("the restore", () => readJson("settings.json").skipVersion === NEW_VERSION);
    await waitFor(
      "the toast",
      async () => (await textOf(current, ".toasts"))?.includes("자동 백업으로 복원했습니다.") ?? false,
    );
    const questions = await current.session.execute<string[]>("return window.__questions;");
    expect(questions[0]).toMatch(
      /^업데이트 전 자동 백업\(.+\)으로 모든 데이터를 되돌립니다\.\n지금 데이터는/,
    );
  });

  it("a stalled server ends in the error notice, whose link hands the download page to the opener", async () => {
    const current = app!;
    expect(await click(current, "▸ 고급 설정 (업데이트 서버 / 프록시)")).toBe(true);
    await typeInto(
      current,
      "https://updates.example.com/kestrova/latest.json",
      `${releases.base}stall-headers`,
    );
    expect(await click(current, "업데이트 확인")).toBe(true);
    await waitFor(
      "the failure",
      async () => (await textOf(current, ".update-error"))?.startsWith("업데이트 실패:") ?? false,
      90_000,
    );
    // The link appears once the download page's address is resolved, a moment after the notice.
    await waitFor("the download page link", () => click(current, "브라우저로 다운로드 페이지 열기"));
    await waitFor("the opener", () => user.opened().includes(releases.base));
    expect(existsSync(dataFile("before-update.json"))).toBe(true);
  }, 180_000);

  it("a program installed under /usr shows the package text and the download page, and writes nothing there", async () => {
    const packaged = makeDesktopUser();
    const pidFile = join(packaged.root, "program.pid");
    mkdirSync(packaged.dataDir, { recursive: true });
    writeFileSync(
      join(packaged.dataDir, "settings.json"),
      JSON.stringify({ updateUrl: `${releases.base}latest.json` }),
    );
    const oldBuild = join(releases.www, `kestrova-${OLD_VERSION}-${TARGET}`);
    const newBuildPath = `/kestrova-${NEW_VERSION}-${TARGET}`;
    const downloads = () => releases.requests().filter((path) => path === newBuildPath).length;
    const downloadedBefore = downloads();
    const script = installedUnderUsr(packaged, oldBuild, pidFile);
    const installed = await launchDesktop(packaged, { binary: script, args: [] });
    const pid = Number(readFileSync(pidFile, "utf8"));
    try {
      expect(readFileSync(`/proc/${pid}/root${SYSTEM_PROGRAM}`).equals(readFileSync(oldBuild))).toBe(true);
      await waitFor(
        "the banner",
        async () => (await textOf(installed, ".update-banner"))?.includes(`v${NEW_VERSION}`) ?? false,
      );
      expect(await click(installed, "업데이트 보기")).toBe(true);
      await waitFor("the dialog", async () => (await dialogTitle(installed)) === `새 버전 v${NEW_VERSION}`);
      expect(await textOf(installed, "[data-testid=update-package-install]")).toContain(
        `시스템 패키지(.deb)로 설치되어 있어 프로그램 안에서 바꿀 수 없습니다. 다운로드 페이지에서 v${NEW_VERSION} .deb 파일을 받아 설치해 주세요.`,
      );
      expect(await click(installed, "지금 업데이트")).toBe(false);
      await waitFor("the download page button", () => click(installed, "다운로드 페이지 열기"));
      await waitFor("the opener", () => packaged.opened().includes(releases.base));

      const asked = await installed.invoke("install_update", { onEvent: 1 });
      expect(asked.rejected).toMatch(
        /^업데이트 설치 실패: 이 컴퓨터에는 프로그램이 시스템 패키지\(\.deb\)로/,
      );
      expect(readdirSync(`/proc/${pid}/root/usr/local/bin`)).toEqual(["kestrova"]);
      expect(readFileSync(`/proc/${pid}/root${SYSTEM_PROGRAM}`).equals(readFileSync(oldBuild))).toBe(true);
      expect(downloads()).toBe(downloadedBefore);
    } finally {
      await installed.close();
      if (existsSync(`/proc/${pid}`)) process.kill(pid, "SIGTERM");
      packaged.remove();
    }
  });
});
