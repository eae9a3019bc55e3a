// The whole update path of the real program: two signed test releases of itself are built with the
// release script and served over HTTPS from 127.0.0.1; the older one checks, installs the newer
// one, restarts into it, and the restarted program reports the new version.
import { execFileSync } from "node:child_process";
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

  it("publishes both releases for both platforms, signed, with the older one kept as previous.json", () => {
    const www = join(user.root, "www");
    const latest = JSON.parse(readFileSync(join(www, "latest.json"), "utf8"));
    const previous = JSON.parse(readFileSync(join(www, "previous.json"), "utf8"));
    const files = [
      `kestrova-${NEW_VERSION}-${TARGET}`,
      `kestrova-${NEW_VERSION}-windows-x86_64.msi`,
      `kestrova_${NEW_VERSION}_amd64.deb`,
    ];
    const signature = (name: string) => readFileSync(join(www, `${name}.minisig`)).toString("base64");
    expect(latest).toEqual({
      version: NEW_VERSION,
      notes: `테스트 릴리스 ${NEW_VERSION}`,
      pub_date: expect.any(String),
      platforms: {
        [TARGET]: { url: `${base}${files[0]}`, signature: signature(files[0]) },
        "windows-x86_64": { url: `${base}${files[1]}`, signature: signature(files[1]) },
      },
    });
    expect(previous.version).toBe(OLD_VERSION);
    for (const name of files) {
      execFileSync("minisign", [
        "-V",
        "-q",
        "-p",
        join(user.root, "keys", "test.pub"),
        "-m",
        join(www, name),
      ]);
    }
    expect(readFileSync(join(www, "index.html"), "utf8")).toContain(`href="${files[2]}"`);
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
        installable: true,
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
