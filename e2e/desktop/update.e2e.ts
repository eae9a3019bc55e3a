// The whole update path of the real program: two signed test releases of itself are built with the
// release script and served over HTTPS from 127.0.0.1; the older one checks, installs the newer
// one, restarts into it, and the restarted program reports the new version.
import { execFile, spawn, type ChildProcess } from "node:child_process";
import {
  chmodSync,
  copyFileSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  statSync,
} from "node:fs";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchDesktop, makeDesktopUser, waitFor, type DesktopApp, type DesktopUser } from "./desktopApp";

const execFileAsync = promisify(execFile);
const RELEASE_SCRIPT = resolve("scripts/release.sh");
const SERVER_SCRIPT = resolve("host/tests/update/release_server.py");
// Kept between runs, so only the first run compiles everything.
const BUILD_DIR = resolve("build/e2e-update");
const TARGET = "linux-x86_64";
const OLD_VERSION = "1.5.3";
const NEW_VERSION = "1.5.4";
const BUILD_TIMEOUT_MS = 30 * 60_000;

function startServer(root: string, tlsDir: string): Promise<{ server: ChildProcess; port: number }> {
  const server = spawn("python3", [SERVER_SCRIPT, root, tlsDir, "3600"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((done, fail) => {
    const lines = createInterface({ input: server.stdout! });
    lines.once("line", (line) => {
      const port = Number(/^PORT (\d+)$/.exec(line)?.[1]);
      if (port > 0) done({ server, port });
      else fail(new Error(`release server said: ${line}`));
    });
    server.once("exit", () => fail(new Error("release server ended")));
  });
}

/** The one process whose executable is `program` (a path only this test uses). */
function programPid(program: string): number | undefined {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const exe = readlinkSync(`/proc/${entry}/exe`);
      if (exe === program || exe === `${program} (deleted)`) return Number(entry);
    } catch {
      // not ours, or already gone
    }
  }
  return undefined;
}

async function release(key: string, url: string, out: string, version: string, caFile: string) {
  await execFileAsync(
    "bash",
    [
      RELEASE_SCRIPT,
      ...["--key", key, "--url", url, "--out", out, "--version", version, "--build-dir", BUILD_DIR],
      ...["--notes", `테스트 릴리스 ${version}`, "--", `-DKESTROVA_UPDATE_CA_FILE=${caFile}`],
    ],
    { maxBuffer: 16 * 1024 * 1024 },
  );
}

describe("updating the desktop program", () => {
  let user: DesktopUser;
  let server: ChildProcess | undefined;
  let base = "";
  let program = "";
  let newBuild = "";
  const driven: DesktopApp[] = [];

  beforeAll(async () => {
    user = makeDesktopUser();
    const www = join(user.root, "www");
    const keys = join(user.root, "keys");
    mkdirSync(www);
    mkdirSync(keys);
    await execFileAsync("minisign", ["-G", "-W", "-p", join(keys, "test.pub"), "-s", join(keys, "test.key")]);
    const started = await startServer(www, join(user.root, "tls"));
    server = started.server;
    base = `https://127.0.0.1:${started.port}/`;
    const caFile = join(user.root, "tls", "ca.pem");

    await release(join(keys, "test.key"), base, www, OLD_VERSION, caFile);
    await release(join(keys, "test.key"), base, www, NEW_VERSION, caFile);

    mkdirSync(join(user.root, "app"), { mode: 0o755 });
    program = join(user.root, "app", "kestrova");
    copyFileSync(join(www, `kestrova-${OLD_VERSION}-${TARGET}`), program);
    chmodSync(program, 0o755);
    newBuild = join(www, `kestrova-${NEW_VERSION}-${TARGET}`);
  }, BUILD_TIMEOUT_MS);

  afterAll(async () => {
    for (const app of driven) await app.close();
    const pid = program ? programPid(program) : undefined;
    if (pid !== undefined) process.kill(pid, "SIGTERM");
    server?.kill();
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

    // Restarted: the same process now runs the new file (its image is no longer the deleted old one).
    const expected = readFileSync(newBuild);
    await waitFor(
      "the program to restart into the new build",
      () =>
        readlinkSync(`/proc/${pid}/exe`) === program &&
        statSync(program).size === expected.length &&
        readFileSync(program).equals(expected),
      60_000,
    );

    // The restarted program keeps the automation address it was started with; attach to it.
    const environ = readFileSync(`/proc/${pid}/environ`, "utf8").split("\0");
    const inspector = environ.find((entry) => entry.startsWith("WEBKIT_INSPECTOR_SERVER="))?.split("=")[1];
    expect(inspector).toBeDefined();
    let restarted: DesktopApp | undefined;
    await waitFor(
      "a session with the restarted program",
      async () => {
        restarted = await launchDesktop(user, { targetAddress: inspector! }).catch(() => undefined);
        return restarted !== undefined;
      },
      60_000,
    );
    driven.push(restarted!);
    expect(await restarted!.invoke("app_info", {})).toMatchObject({ value: { version: NEW_VERSION } });
    expect(readdirSync(join(user.root, "app"))).toEqual(["kestrova"]);
  });
});
