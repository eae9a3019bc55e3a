// The Windows program's update path under Wine: the host's update service (driven by a small test
// program, since the web view cannot run under Wine) fetches the manifest from the local HTTPS
// release server, verifies a newer signed .msi and starts it with msiexec in passive mode; the
// installed program is then the newer version. The packages are built by the release's packaging
// script around the stand-in program, which reports its version and records each start.
import { execFile, type ChildProcess } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { waitFor } from "../desktop/desktopApp";
import { startServer } from "../desktop/releases";
import { buildStandIn } from "./standIn";
import { winePrefix } from "./winePrefix";

const run = promisify(execFile);
const PACKAGE_MSI = resolve("scripts/package-msi.sh");
const UPDATE_ONCE = resolve("build/windows/update_once.exe");
const OLD = "2.0.0";
const NEW = "2.1.0";

interface Outcome {
  code: number;
  stdout: string;
}

describe("updating the installed Windows program", () => {
  const root = mkdtempSync(join(tmpdir(), "kestrova-msi-update-"));
  const www = join(root, "www");
  const prefix = winePrefix(join(root, "wine"));
  const updates = join(prefix.profile, "AppData", "Local", "com.kestrova.app", "updates");
  const handedToMsiexec = join(updates, "Kestrova-update.msi");
  const msi = (version: string) => join(root, `kestrova-${version}-windows-x86_64.msi`);
  let server: ChildProcess | undefined;
  let base = "";
  let publicKey = "";
  let caFile = "";

  /** Publishes `file` with `signatureOf`'s signature under www/`folder`/ with its manifest. */
  function publish(folder: string, file: string, signatureOf: string) {
    const name = `kestrova-${NEW}-windows-x86_64.msi`;
    mkdirSync(join(www, folder), { recursive: true });
    copyFileSync(file, join(www, folder, name));
    const manifest = {
      version: NEW,
      notes: "테스트",
      platforms: {
        "windows-x86_64": {
          url: `${base}${folder}/${name}`,
          signature: readFileSync(`${signatureOf}.minisig`).toString("base64"),
        },
      },
    };
    writeFileSync(join(www, folder, "latest.json"), JSON.stringify(manifest));
  }

  async function updateOnce(folder: string): Promise<Outcome> {
    const args = [UPDATE_ONCE, `${base}${folder}/latest.json`, OLD, publicKey, caFile];
    try {
      return { code: 0, stdout: (await prefix.wine(...args)).stdout };
    } catch (error) {
      const failed = error as { code?: number; stdout?: string };
      return { code: failed.code ?? -1, stdout: failed.stdout ?? "" };
    }
  }

  beforeAll(async () => {
    for (const version of [OLD, NEW]) {
      const standIn = await buildStandIn(join(root, version), version);
      await run("bash", [PACKAGE_MSI, standIn, version, msi(version)]);
    }
    const keys = join(root, "keys");
    mkdirSync(keys);
    await run("minisign", ["-G", "-W", "-p", join(keys, "test.pub"), "-s", join(keys, "test.key")]);
    publicKey = readFileSync(join(keys, "test.pub")).toString("base64");
    await run("minisign", ["-S", "-s", join(keys, "test.key"), "-m", msi(NEW)]);
    const tampered = join(root, "tampered.msi");
    const bytes = readFileSync(msi(NEW));
    bytes[bytes.length - 1] ^= 1;
    writeFileSync(tampered, bytes);

    mkdirSync(www);
    const started = await startServer(www, join(root, "tls"));
    server = started.server;
    // By name: Wine's WinHTTP matches the host against the certificate's DNS names only.
    base = `https://localhost:${started.port}/`;
    publish("signed", msi(NEW), msi(NEW));
    publish("tampered", tampered, msi(NEW));

    await prefix.boot();
    caFile = await prefix.windowsPath(join(root, "tls", "ca.pem"));
    await prefix.wine("msiexec", "/i", msi(OLD), "/passive");
    expect(await prefix.installedVersion()).toBe(`kestrova ${OLD}`);
    expect(await prefix.registeredVersions()).toEqual([OLD]);
    await waitFor("the installed program to start", () => prefix.started().includes(OLD), 30_000);
  }, 600_000);

  afterAll(async () => {
    server?.kill();
    await prefix.stop();
    rmSync(root, { recursive: true, force: true });
  });

  it("refuses a package that does not match its signature and leaves the installed version", async () => {
    const outcome = await updateOnce("tampered");
    expect(outcome.stdout).toContain("업데이트 설치 실패: 서명이 내려받은 파일과 일치하지 않습니다");
    expect(outcome.code).toBe(1);
    expect(await prefix.installedVersion()).toBe(`kestrova ${OLD}`);
    expect(await prefix.registeredVersions()).toEqual([OLD]);
    expect(prefix.started()).toEqual([OLD]);
    expect(existsSync(handedToMsiexec)).toBe(false);
  });

  it("installs the newer signed package in passive mode, and the newer version is installed and started", async () => {
    const outcome = await updateOnce("signed");
    expect(outcome.stdout).toContain(`"version":"${NEW}"`);
    expect(outcome.stdout).toContain("restart");
    expect(outcome.code).toBe(0);

    await waitFor("the installer to start the new version", () => prefix.started().at(-1) === NEW, 120_000);
    expect(await prefix.installedVersion()).toBe(`kestrova ${NEW}`);
    expect(await prefix.registeredVersions()).toEqual([NEW]);
    expect(existsSync(handedToMsiexec)).toBe(true);
  });
});
