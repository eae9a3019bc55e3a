// The whole update path of the real program: two signed test releases of itself are built with the
// release script and served over HTTPS from 127.0.0.1; the older one checks, installs the newer
// one, restarts into it, and the restarted program reports the new version.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchDesktop, makeDesktopUser, type DesktopApp, type DesktopUser } from "./desktopApp";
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

describe("updating the desktop program", () => {
  let user: DesktopUser;
  let releases: Releases | undefined;
  let base = "";
  const driven: DesktopApp[] = [];

  beforeAll(async () => {
    user = makeDesktopUser();
    releases = await publishReleases(user);
    base = releases.base;
  }, BUILD_TIMEOUT_MS);

  afterAll(async () => {
    for (const app of driven) await app.close();
    const pid = releases ? programPid(releases.program) : undefined;
    if (pid !== undefined) process.kill(pid, "SIGTERM");
    releases?.server.kill();
    user?.remove();
  });

  it("publishes both releases with the older one kept as previous.json", () => {
    const latest = JSON.parse(readFileSync(join(user.root, "www", "latest.json"), "utf8"));
    const previous = JSON.parse(readFileSync(join(user.root, "www", "previous.json"), "utf8"));
    expect(latest).toMatchObject({
      version: NEW_VERSION,
      platforms: { [TARGET]: { url: `${base}kestrova-${NEW_VERSION}-${TARGET}` } },
    });
    expect(previous.version).toBe(OLD_VERSION);
  });

  it("checks, installs the newer signed build of itself, restarts and reports the new version", async () => {
    const { program } = releases!;
    const old = await launchDesktop(user, { binary: program, args: [] });
    driven.push(old);
    expect(await old.invoke("app_info", {})).toMatchObject({ value: { version: OLD_VERSION } });

    expect(await old.invoke("install_update", { onEvent: 1 })).toEqual({
      rejected: "먼저 업데이트 확인을 해주세요.",
    });
    expect(await old.invoke("check_rollback", { url: `${base}previous.json`, proxy: "" })).toEqual({
      value: null,
    });
    expect(await old.invoke("check_update", { url: ` ${base}latest.json `, proxy: "" })).toEqual({
      value: {
        version: NEW_VERSION,
        currentVersion: OLD_VERSION,
        notes: `테스트 릴리스 ${NEW_VERSION}`,
        date: expect.stringMatching(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/),
      },
    });

    const pid = programPid(program);
    expect(pid).toBeDefined();
    // Not awaited: the program restarts instead of answering.
    await old.session.execute(
      `const events = (window.__updateEvents = []);
       const channel = window.__KESTROVA__.channel((message) => events.push(message));
       window.__KESTROVA__.invoke("install_update", { onEvent: channel }).catch((e) => events.push({ failed: e }));
       return null;`,
    );

    const restarted = await attachAfterRestart(user, releases!, pid!);
    driven.push(restarted);
    expect(await restarted.invoke("app_info", {})).toMatchObject({ value: { version: NEW_VERSION } });
    expect(readdirSync(join(user.root, "app"))).toEqual(["kestrova"]);
  });
});
