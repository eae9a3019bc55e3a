// A private Wine prefix for the installer tests, and what they read back from it: the installed
// stand-in program's version, the installed-programs list and the versions the installer started.
import { execFile } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { userInfo } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);

export interface WinePrefix {
  path: string;
  env: NodeJS.ProcessEnv;
  /** %USERPROFILE% on the Linux side. */
  profile: string;
  /** Where the per-user package installs the program. */
  installDir: string;
  wine: (...args: string[]) => Promise<{ stdout: string; stderr: string }>;
  /** The name a Windows program of the prefix knows `path` by. */
  windowsPath: (path: string) => Promise<string>;
  /** Makes the prefix's Windows folders and registry. */
  boot: () => Promise<void>;
  /** What the installed program says with --version, as "kestrova X". */
  installedVersion: () => Promise<string>;
  /** The installed-programs list's lines for the program. */
  installedPrograms: () => Promise<string[]>;
  /** DisplayVersion of each of the program's entries in the installed-programs registry keys. */
  registeredVersions: () => Promise<string[]>;
  /** The versions the installer started, in order (the stand-in records each start). */
  started: () => string[];
  /** Ends every Wine process of the prefix. */
  stop: () => Promise<void>;
}

/** A prefix at `path`, made by boot(). */
export function winePrefix(path: string): WinePrefix {
  const env = { ...process.env, WINEPREFIX: path, WINEDEBUG: "-all", WINEDLLOVERRIDES: "mscoree,mshtml=" };
  const profile = join(path, "drive_c", "users", userInfo().username);
  const installDir = join(profile, "AppData", "Local", "Programs", "Kestrova");
  const startLog = join(profile, "AppData", "Local", "kestrova-started.txt");
  const wine = (...args: string[]) => run("wine", args, { env, maxBuffer: 4 * 1024 * 1024 });
  return {
    path,
    env,
    profile,
    installDir,
    wine,
    windowsPath: async (unixPath) => (await run("winepath", ["-w", unixPath], { env })).stdout.trim(),
    boot: async () => {
      await wine("wineboot", "--init");
    },
    installedVersion: async () => (await wine(join(installDir, "kestrova.exe"), "--version")).stdout.trim(),
    installedPrograms: async () =>
      (await wine("uninstaller", "--list")).stdout.split(/\r?\n/).filter((line) => line.includes("Kestrova")),
    registeredVersions: async () => {
      const versions: string[] = [];
      // Windows keeps a per-user product under HKCU; Wine 8 writes it under HKLM.
      for (const hive of ["HKCU", "HKLM"]) {
        const key = `${hive}\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall`;
        const listing = await wine("reg", "query", key, "/s").then(
          (done) => done.stdout,
          () => "",
        );
        for (const entry of listing.split(/\r?\n(?=HKEY_)/)) {
          if (!/^\s+Publisher\s+REG_SZ\s+Kestrova\s*$/m.test(entry)) continue;
          const version = /^\s+DisplayVersion\s+REG_SZ\s+(\S+)\s*$/m.exec(entry)?.[1];
          if (version !== undefined) versions.push(version);
        }
      }
      return versions;
    },
    started: () =>
      existsSync(startLog) ? readFileSync(startLog, "utf8").split(/\r?\n/).filter(Boolean) : [],
    stop: async () => {
      await run("wineserver", ["--kill"], { env }).catch(() => undefined);
    },
  };
}
