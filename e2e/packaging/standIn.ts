// A small Windows program built with mingw in place of the real one, for tests that pack, sign or
// install the Windows installer: it reports its version and records that it was started.
import { execFile } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
const SOURCE = resolve("e2e/packaging/stand_in.c");
const COMPILER = "x86_64-w64-mingw32-gcc-posix";

/** Builds `dir`/kestrova.exe of `version` with a library beside it, as the real program has; returns the exe. */
export async function buildStandIn(dir: string, version: string): Promise<string> {
  mkdirSync(dir, { recursive: true });
  const exe = join(dir, "kestrova.exe");
  await run(COMPILER, ["-O2", "-static", `-DSTAND_IN_VERSION="${version}"`, "-o", exe, SOURCE]);
  await run(COMPILER, ["-shared", "-o", join(dir, "helper.dll"), "-x", "c", "/dev/null"]);
  return exe;
}
