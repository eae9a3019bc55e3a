// The Windows installer under Wine: a per-user install in passive mode, an upgrade over an older
// version, going back to the older one, and an uninstall that leaves the data folder. The packages
// are built by the release's own packaging script around a small stand-in for the Windows program.
import { execFile } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { waitFor } from "../desktop/desktopApp";
import { buildStandIn } from "./standIn";
import { winePrefix } from "./winePrefix";

const run = promisify(execFile);
const PACKAGE_MSI = resolve("scripts/package-msi.sh");
const OLD = "1.0.0";
const NEW = "1.1.0";

describe("the Windows installer", () => {
  const root = mkdtempSync(join(tmpdir(), "kestrova-msi-"));
  const prefix = winePrefix(join(root, "wine"));
  const { installDir, profile, installedVersion, installedPrograms, started } = prefix;
  const shortcut = join(
    profile,
    "AppData",
    "Roaming",
    "Microsoft",
    "Windows",
    "Start Menu",
    "Programs",
    "원료 장기재고 관리.lnk",
  );
  const dataFile = join(profile, "AppData", "Roaming", "com.kestrova.app", "data", "settings.json");
  const msi = (version: string) => join(root, `kestrova-${version}.msi`);
  const msiexec = (...args: string[]) => prefix.wine("msiexec", ...args);

  beforeAll(async () => {
    for (const version of [OLD, NEW]) {
      await run("bash", [
        PACKAGE_MSI,
        await buildStandIn(join(root, version), version),
        version,
        msi(version),
      ]);
    }
    await prefix.boot();
  }, 600_000);

  afterAll(async () => {
    await prefix.stop();
    rmSync(root, { recursive: true, force: true });
  });

  it("declares a per-user package that needs no administrator rights", async () => {
    const { stdout } = await run("msiinfo", ["suminfo", msi(OLD)]);
    // The source-type word of the summary; its bit 8 says the package never asks for elevation.
    const sourceType = Number(/^Source: (\d+)/m.exec(stdout)?.[1]);
    expect(sourceType & 8).toBe(8);
    const properties = (await run("msiinfo", ["export", msi(OLD), "Property"])).stdout;
    expect(properties).not.toMatch(/^ALLUSERS\t/m);
    expect(properties).toMatch(/^ProductName\t원료 장기재고 관리 - Kestrova\r?$/m);
    expect(properties).toMatch(/^ProductVersion\t1\.0\.0\r?$/m);
  });

  it("installs in passive mode into the user's programs folder and starts the program", async () => {
    await msiexec("/i", msi(OLD), "/passive");
    expect(await installedVersion()).toBe(`kestrova ${OLD}`);
    expect(existsSync(join(installDir, "helper.dll"))).toBe(true);
    expect(existsSync(join(prefix.path, "drive_c", "Program Files", "Kestrova"))).toBe(false);
    expect(existsSync(shortcut)).toBe(true);
    expect(await installedPrograms()).toHaveLength(1);
    await waitFor("the installed program to start", () => started().includes(OLD), 30_000);
  });

  it("upgrades in place and goes back to the older version, keeping the data", async () => {
    mkdirSync(join(dataFile, ".."), { recursive: true });
    writeFileSync(dataFile, '{"decimals":2}');

    await msiexec("/i", msi(NEW), "/passive");
    expect(await installedVersion()).toBe(`kestrova ${NEW}`);
    expect(await installedPrograms()).toHaveLength(1);
    await waitFor("the upgraded program to start", () => started().at(-1) === NEW, 30_000);

    await msiexec("/i", msi(OLD), "/passive");
    expect(await installedVersion()).toBe(`kestrova ${OLD}`);
    expect(await installedPrograms()).toHaveLength(1);
    expect(readFileSync(dataFile, "utf8")).toBe('{"decimals":2}');
  });

  it("uninstalls the program, its menu entry and its list entry, and leaves the data", async () => {
    const before = started().length;
    await msiexec("/x", msi(OLD), "/passive");
    expect(existsSync(installDir)).toBe(false);
    expect(existsSync(shortcut)).toBe(false);
    expect(await installedPrograms()).toEqual([]);
    expect(readFileSync(dataFile, "utf8")).toBe('{"decimals":2}');
    expect(started()).toHaveLength(before);
  });
});
