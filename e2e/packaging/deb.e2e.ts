// The Debian package as the release script builds it, from the program of this build: its name,
// fields and files, lintian's verdict, and Depends against the libraries the program really links.
// Installing, starting and removing it in a clean Debian 12 root is `make test-deb-root`.
import { execFile } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { version } from "../../package.json";

const run = promisify(execFile);
const PROGRAM = resolve(process.env.KESTROVA_PROGRAM ?? "build/host/kestrova");
const PACKAGE_DEB = resolve("scripts/package-deb.sh");

/** Package names of a Depends field, without versions or alternatives. */
function packageNames(depends: string): string[] {
  return depends.split(",").map((entry) => entry.trim().split(/[\s(|]/)[0]);
}

describe("the Debian package", () => {
  const out = mkdtempSync(join(tmpdir(), "kestrova-deb-"));
  let deb = "";
  const field = async (name: string) => (await run("dpkg-deb", ["--field", deb, name])).stdout.trim();

  beforeAll(async () => {
    deb = (await run("bash", [PACKAGE_DEB, PROGRAM, version, out])).stdout.trim();
  }, 120_000);

  afterAll(() => rmSync(out, { recursive: true, force: true }));

  it("is named and described for amd64 with the program's version", async () => {
    expect(basename(deb)).toBe(`kestrova_${version.replace("-", "~")}_amd64.deb`);
    expect(await field("Package")).toBe("kestrova");
    expect(await field("Version")).toBe(version.replace("-", "~"));
    expect(await field("Architecture")).toBe("amd64");
  });

  it("passes lintian without errors", async () => {
    const result = await run("lintian", ["--fail-on", "error", deb]).catch((e: { stdout: string }) => e);
    expect(result.stdout.split("\n").filter((line) => line.startsWith("E:"))).toEqual([]);
  }, 300_000);

  it("depends on exactly the packages of the libraries the program links", async () => {
    const needed = [...(await run("objdump", ["-p", PROGRAM])).stdout.matchAll(/^\s*NEEDED\s+(\S+)$/gm)].map(
      (m) => m[1],
    );
    const libraries = new Map(
      [...(await run("ldconfig", ["-p"])).stdout.matchAll(/^\s*(\S+) \(libc6,x86-64[^)]*\) => (\S+)$/gm)].map(
        (m) => [m[1], m[2]],
      ),
    );
    const owners = new Set<string>();
    for (const soname of needed) {
      const path = libraries.get(soname);
      expect(path, soname).toBeDefined();
      const { stdout } = await run("dpkg-query", ["--search", path!]).catch(() =>
        run("dpkg-query", ["--search", path!.replace(/^\/lib\//, "/usr/lib/")]),
      );
      owners.add(stdout.split(":")[0]);
    }
    const depends = packageNames(await field("Depends"));
    expect(new Set(depends)).toEqual(owners);
    expect(depends).toEqual(
      expect.arrayContaining(["libgtk-3-0", "libwebkit2gtk-4.1-0", "libcurl4", "libsodium23"]),
    );
  });

  it("puts the program in /usr/bin with a Korean Office menu entry and hicolor icons", async () => {
    const files = (await run("dpkg-deb", ["--contents", deb])).stdout;
    expect(files).toMatch(/^-rwxr-xr-x root\/root .* \.\/usr\/bin\/kestrova$/m);
    for (const size of ["32x32", "128x128", "256x256"]) {
      expect(files).toContain(`./usr/share/icons/hicolor/${size}/apps/com.kestrova.app.png`);
    }
    const extracted = join(out, "root");
    await run("dpkg-deb", ["--extract", deb, extracted]);
    const entry = join(extracted, "usr/share/applications/com.kestrova.app.desktop");
    await run("desktop-file-validate", [entry]);
    const text = readFileSync(entry, "utf8");
    expect(text).toMatch(/^Name=원료 장기재고 관리$/m);
    expect(text).toMatch(/^Categories=Office;$/m);
    expect(text).toMatch(/^Exec=kestrova$/m);
    expect(text).toMatch(/^Icon=com\.kestrova\.app$/m);
  });
});
