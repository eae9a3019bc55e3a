// Two signed test releases of the program, built with the release script and served over HTTPS from
// 127.0.0.1, for the tests that update the real program.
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
import { buildStandIn } from "../packaging/standIn";
import { launchDesktop, waitFor, type DesktopApp, type DesktopUser } from "./desktopApp";

const execFileAsync = promisify(execFile);
const RELEASE_SCRIPT = resolve("scripts/release.sh");
const SERVER_SCRIPT = resolve("host/tests/update/release_server.py");
// Kept between runs, so only the first run compiles everything.
const BUILD_DIR = resolve("build/e2e-update");
export const TARGET = "linux-x86_64";
export const OLD_VERSION = "1.5.3";
export const NEW_VERSION = "1.5.4";
export const BUILD_TIMEOUT_MS = 30 * 60_000;

/** Serves `root` over HTTPS on 127.0.0.1 with a test CA written to `tlsDir`/ca.pem. */
export function startServer(root: string, tlsDir: string): Promise<{ server: ChildProcess; port: number }> {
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
export function programPid(program: string): number | undefined {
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
  const windowsExe = await buildStandIn(join(BUILD_DIR, "stand-in", version), version);
  await execFileAsync(
    "bash",
    [
      RELEASE_SCRIPT,
      ...["--key", key, "--url", url, "--out", out, "--version", version, "--build-dir", BUILD_DIR],
      ...["--windows-exe", windowsExe],
      ...["--notes", `테스트 릴리스 ${version}`, "--", `-DKESTROVA_UPDATE_CA_FILE=${caFile}`],
    ],
    { maxBuffer: 16 * 1024 * 1024 },
  );
}

export interface Releases {
  server: ChildProcess;
  /** The published folder's address, ending in "/". */
  base: string;
  /** The folder the server publishes. */
  www: string;
  /** The older release, installed where only this test runs it. */
  program: string;
  /** The newer release as published. */
  newBuild: string;
  /** Paths the server was asked for, in order. */
  requests(): string[];
}

/** Builds and publishes both releases for `user` and installs the older one in the user's folder. */
export async function publishReleases(user: DesktopUser): Promise<Releases> {
  const www = join(user.root, "www");
  const keys = join(user.root, "keys");
  mkdirSync(www);
  mkdirSync(keys);
  await execFileAsync("minisign", ["-G", "-W", "-p", join(keys, "test.pub"), "-s", join(keys, "test.key")]);
  const { server, port } = await startServer(www, join(user.root, "tls"));
  const base = `https://127.0.0.1:${port}/`;
  const caFile = join(user.root, "tls", "ca.pem");

  await release(join(keys, "test.key"), base, www, OLD_VERSION, caFile);
  await release(join(keys, "test.key"), base, www, NEW_VERSION, caFile);

  mkdirSync(join(user.root, "app"), { mode: 0o755 });
  const program = join(user.root, "app", "kestrova");
  copyFileSync(join(www, `kestrova-${OLD_VERSION}-${TARGET}`), program);
  chmodSync(program, 0o755);
  const log = join(www, "requests.log");
  return {
    server,
    base,
    www,
    program,
    newBuild: join(www, `kestrova-${NEW_VERSION}-${TARGET}`),
    requests: () => {
      try {
        return readFileSync(log, "utf8").split("\n").filter(Boolean);
      } catch {
        return [];
      }
    },
  };
}

/**
 * Waits until process `pid` runs the new build in place of the old one, then attaches to it: the
 * restarted program keeps the automation address it was started with.
 */
export async function attachAfterRestart(
  user: DesktopUser,
  releases: Releases,
  pid: number,
): Promise<DesktopApp> {
  const { program, newBuild } = releases;
  const expected = readFileSync(newBuild);
  await waitFor(
    "the program to restart into the new build",
    () =>
      readlinkSync(`/proc/${pid}/exe`) === program &&
      statSync(program).size === expected.length &&
      readFileSync(program).equals(expected),
    60_000,
  );
  const environ = readFileSync(`/proc/${pid}/environ`, "utf8").split("\0");
  const inspector = environ.find((entry) => entry.startsWith("WEBKIT_INSPECTOR_SERVER="))?.split("=")[1];
  if (inspector === undefined) throw new Error("the restarted program has no automation address");
  let restarted: DesktopApp | undefined;
  await waitFor(
    "a session with the restarted program",
    async () => {
      restarted = await launchDesktop(user, { targetAddress: inspector }).catch(() => undefined);
      return restarted !== undefined;
    },
    60_000,
  );
  return restarted!;
}
