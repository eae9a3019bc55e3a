// Starts the real program under WebKitGTK's WebDriver with a home of its own, so every test run
// sees a fresh data directory and a stub browser opener.
import { spawn, type ChildProcess } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { driverReady, WebDriverSession } from "./webdriver";

// `make` builds it there; KESTROVA_PROGRAM points the tests at another build while working.
export const PROGRAM = resolve(process.env.KESTROVA_PROGRAM ?? "build/host/kestrova");
export const START_URL = "app://localhost/index.html";
export const WINDOW_TITLE = "원료 장기재고 관리 - Kestrova";
const DRIVER = "/usr/bin/WebKitWebDriver";

/** An isolated user: home, XDG folders, and `xdg-open` replaced by a stub that logs its argument. */
export interface DesktopUser {
  root: string;
  env: NodeJS.ProcessEnv;
  /** The program's data directory for this user. */
  dataDir: string;
  /** What the stub `xdg-open` was asked to open, one line per call. */
  opened(): string[];
  remove(): void;
}

export function makeDesktopUser(): DesktopUser {
  const root = mkdtempSync(join(tmpdir(), "kestrova-e2e-"));
  const dirs = {
    HOME: join(root, "home"),
    XDG_DATA_HOME: join(root, "data"),
    XDG_CONFIG_HOME: join(root, "config"),
    XDG_CACHE_HOME: join(root, "cache"),
    XDG_RUNTIME_DIR: join(root, "run"),
  };
  for (const dir of Object.values(dirs)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  const bin = join(root, "bin");
  const log = join(root, "xdg-open.log");
  mkdirSync(bin);
  writeFileSync(join(bin, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(join(bin, "xdg-open"), 0o755);
  return {
    root,
    env: {
      ...process.env,
      ...dirs,
      PATH: `${bin}:${process.env.PATH ?? "/usr/bin:/bin"}`,
      // No session bus here: keep the accessibility bridge and the settings store from looking for one.
      NO_AT_BRIDGE: "1",
      GSETTINGS_BACKEND: "memory",
    },
    dataDir: join(dirs.XDG_DATA_HOME, "com.kestrova.app", "data"),
    opened: () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []),
    remove: () => {
      try {
        rmSync(root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
      } catch {
        // A helper process of the web engine may still be writing its caches as it ends; a leftover
        // temporary folder is no test failure.
      }
    },
  };
}

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address !== null ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

/** Polls `check` until it yields true; `what` names the wait in the failure. */
export async function waitFor(what: string, check: () => Promise<boolean> | boolean, timeoutMs = 30_000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}`);
}

export interface DesktopApp {
  session: WebDriverSession;
  user: DesktopUser;
  /** Calls window.__KESTROVA__.invoke in the page; a rejection comes back as `{ rejected }`. */
  invoke(command: string, args?: Record<string, unknown>): Promise<{ value?: unknown; rejected?: unknown }>;
  close(): Promise<void>;
}

/** WebKitWebDriver's browser options: a program to start, or the inspector address of a running one. */
export type BrowserOptions = { binary: string; args: string[] } | { targetAddress: string };

/**
 * Launches the program through WebKitWebDriver (no program arguments) and waits until its start
 * page, START_URL, has the host's command entry point.
 */
export async function launchDesktop(
  user: DesktopUser = makeDesktopUser(),
  browserOptions: BrowserOptions = { binary: PROGRAM, args: [] },
): Promise<DesktopApp> {
  if (!process.env.DISPLAY)
    throw new Error("desktop tests need a display: run them through `make test-e2e-desktop`");
  if ("binary" in browserOptions && !existsSync(browserOptions.binary))
    throw new Error(`${browserOptions.binary} is missing: run \`make\` first`);
  const port = await freePort();
  const driverUrl = `http://127.0.0.1:${port}`;
  const driver: ChildProcess = spawn(DRIVER, [`--port=${port}`], { env: user.env, stdio: "ignore" });
  try {
    await waitFor("WebKitWebDriver", () => driverReady(driverUrl));
    const session = await WebDriverSession.create(driverUrl, { "webkitgtk:browserOptions": browserOptions });
    await waitFor("the start page", () =>
      session
        .execute<boolean>(
          "return document.readyState === 'complete' && typeof window.__KESTROVA__?.invoke === 'function';",
        )
        .catch(() => false),
    );
    return {
      session,
      user,
      invoke: (command, args = {}) =>
        session.executeAsync(
          `const [command, args, done] = arguments;
           window.__KESTROVA__.invoke(command, args).then(
             (value) => done({ value: value === undefined ? "(undefined)" : value }),
             (reason) => done({ rejected: typeof reason === "string" ? reason : { notAString: String(reason) } }),
           );`,
          command,
          args as never,
        ),
      close: async () => {
        await session.delete().catch(() => undefined);
        const ended = new Promise((done) => driver.once("exit", done));
        driver.kill();
        await ended;
      },
    };
  } catch (error) {
    driver.kill();
    throw error;
  }
}

/** Runs the program outside WebDriver (a second start, say) and resolves with its exit code and error output. */
export function startProgram(
  user: DesktopUser,
  timeoutMs = 15_000,
): Promise<{ code: number | null; stderr: string }> {
  return new Promise((done, fail) => {
    const child = spawn(PROGRAM, [], { env: user.env, stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    child.stderr?.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
    const timer = setTimeout(() => {
      child.kill();
      fail(new Error("the second start did not end"));
    }, timeoutMs);
    child.on("exit", (code) => {
      clearTimeout(timer);
      done({ code, stderr });
    });
  });
}

/** Runs a command and resolves with its standard output (xdotool and friends). */
export function run(command: string, args: string[], env?: NodeJS.ProcessEnv): Promise<string> {
  return new Promise((done, fail) => {
    const child = spawn(command, args, { env: env ?? process.env, stdio: ["ignore", "pipe", "ignore"] });
    let out = "";
    child.stdout?.on("data", (chunk: Buffer) => (out += chunk.toString()));
    child.on("error", fail);
    child.on("exit", () => done(out));
  });
}

/** Ids of the visible top-level windows with the program's title. */
export async function programWindows(): Promise<string[]> {
  const out = await run("xdotool", ["search", "--onlyvisible", "--name", `^${WINDOW_TITLE}$`]);
  return out.split("\n").filter(Boolean);
}

/** Starts openbox on the test display: minimising, activating and focusing need a window manager. */
export function startWindowManager(): { stop(): void } {
  const openbox = spawn("openbox", ["--sm-disable"], { stdio: "ignore" });
  return { stop: () => openbox.kill() };
}
