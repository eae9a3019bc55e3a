import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { version } from "../../package.json";
import {
  launchDesktop,
  makeDesktopUser,
  programWindows,
  START_URL,
  startProgram,
  waitFor,
  type DesktopApp,
} from "./desktopApp";

function today(): string {
  const now = new Date();
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${now.getFullYear()}${pad(now.getMonth() + 1)}${pad(now.getDate())}`;
}

describe("the desktop program", () => {
  let app: DesktopApp;

  beforeAll(async () => {
    app = await launchDesktop();
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
  });

  it("shows its packed start page, styled, and offers the host's entry point", async () => {
    expect(await app.session.url()).toBe(START_URL);
    // Every style sheet the page links arrived with its rules (a wrong type would leave it empty).
    expect(
      await app.session.execute(
        "return [...document.styleSheets].filter((sheet) => sheet.href && sheet.cssRules.length === 0).length;",
      ),
    ).toBe(0);
    expect(await app.session.windowHandles()).toHaveLength(1);
    expect(await app.session.execute("return Object.keys(window.__KESTROVA__).sort();")).toEqual([
      "channel",
      "invoke",
    ]);
    // Korean whatever the machine's locale, so month inputs and number formats read as a Korean user's do.
    expect(await app.session.execute("return [navigator.language, navigator.languages[0]];")).toEqual([
      "ko-KR",
      "ko-KR",
    ]);
  });

  it("writes and reads data files through the real command channel, keeping the day's copy", async () => {
    const first = JSON.stringify({ version: 1, 메모: "원료 장기재고" });
    const second = JSON.stringify({ version: 2, 메모: "두 번째 저장" });
    expect(await app.invoke("storage_read", { name: "settings.json" })).toEqual({ value: null });
    expect(
      await app.invoke("storage_write", { name: "settings.json", content: first, backup: true }),
    ).toEqual({
      value: null,
    });
    expect(
      await app.invoke("storage_write", { name: "settings.json", content: second, backup: true }),
    ).toEqual({
      value: null,
    });
    expect(await app.invoke("storage_read", { name: "settings.json" })).toEqual({ value: second });

    const dataDir = app.user.dataDir;
    expect(readFileSync(join(dataDir, "settings.json"), "utf8")).toBe(second);
    expect(readdirSync(join(dataDir, "backups"))).toEqual([`settings.json.${today()}.bak`]);
    expect(readFileSync(join(dataDir, "backups", `settings.json.${today()}.bak`), "utf8")).toBe(first);

    expect(
      await app.invoke("storage_write", { name: "snapshots/2026-05.json", content: "{}", backup: false }),
    ).toEqual({ value: null });
    expect(readFileSync(join(dataDir, "snapshots", "2026-05.json"), "utf8")).toBe("{}");
    expect(await app.invoke("storage_remove", { name: "snapshots/2026-05.json" })).toEqual({ value: null });
    expect(existsSync(join(dataDir, "snapshots", "2026-05.json"))).toBe(false);
  });

  it("rejects with the failure text itself", async () => {
    expect(await app.invoke("storage_read", { name: "../x.json" })).toEqual({
      rejected: "잘못된 파일 이름: ../x.json",
    });
    const unknown = await app.invoke("format_disk", {});
    expect(typeof unknown.rejected).toBe("string");
    expect(unknown.rejected).toContain("format_disk");
    const missing = await app.invoke("storage_write", { name: "settings.json" });
    expect(missing.rejected).toContain("content");
    expect(missing.rejected).toContain("storage_write");
  });

  it("reports its version and data directory", async () => {
    const info = await app.invoke("app_info", {});
    expect(info.value).toMatchObject({ version, dataDir: app.user.dataDir });
    expect((info.value as { defaultUpdateUrl: string }).defaultUpdateUrl).toMatch(
      /^https:\/\/.+\/latest\.json$/,
    );
  });

  it("hands web addresses to the desktop's opener and refuses other schemes", async () => {
    expect(await app.invoke("open_external", { url: "https://example.com/releases/?a=1" })).toEqual({
      value: null,
    });
    await waitFor("the opener", () => app.user.opened().length === 1);
    expect(app.user.opened()).toEqual(["https://example.com/releases/?a=1"]);
    for (const url of ["ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)"]) {
      expect(await app.invoke("open_external", { url })).toEqual({
        rejected: "http(s) 주소만 열 수 있습니다.",
      });
    }
    expect(app.user.opened()).toHaveLength(1);
  });

  it("serves its files with the content security policy and answers 404 for unknown paths", async () => {
    const answers = await app.session.executeAsync<
      { status: number; type: string | null; csp: string | null }[]
    >(
      `const done = arguments[arguments.length - 1];
       Promise.all(["/index.html", "/no-such-file.js"].map((path) =>
         fetch(path).then((r) => ({
           status: r.status,
           type: r.headers.get("content-type"),
           csp: r.headers.get("content-security-policy"),
         })),
       )).then(done, (e) => done(String(e)));`,
    );
    expect(answers.map((a) => [a.status, a.type])).toEqual([
      [200, "text/html"],
      [404, "text/plain"],
    ]);
    expect(answers[0].csp).toContain("default-src 'self'");
    expect(answers[0].csp).toContain("object-src 'none'");
  });

  it("keeps the page on its own origin and opens no other window", async () => {
    await app.session.execute(`
      window.open("https://example.com/");
      const link = document.createElement("a");
      link.href = "https://example.com/"; link.target = "_blank"; document.body.append(link); link.click();
      location.href = "file:///etc/hostname";`);
    // The refused navigations leave the page alive: it still answers a command.
    expect(await app.invoke("storage_read", { name: "settings.json" })).toHaveProperty("value");
    expect(await app.session.url()).toBe(START_URL);
    expect(await app.session.windowHandles()).toHaveLength(1);
    expect(await programWindows()).toHaveLength(1);
  });
});

describe("pages from elsewhere", () => {
  let app: DesktopApp;
  let server: Server;
  let requests = 0;
  let address = "";

  beforeAll(async () => {
    server = createServer((request, response) => {
      requests++;
      if (request.url === "/redirect") {
        response.writeHead(302, { location: "/page" }).end();
        return;
      }
      response.writeHead(200, { "content-type": "text/html" });
      response.end("<script>window.__KESTROVA__?.invoke('storage_remove', { name: 'lots.json' })</script>");
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    address = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
    app = await launchDesktop();
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
    server?.close();
  });

  it("never load, by a link in imported data, a new window, a frame or a redirect, and reach no command", async () => {
    await app.invoke("storage_write", { name: "lots.json", content: "{}", backup: false });
    await app.session.execute(`
      const link = document.createElement("a");
      link.href = "${address}/page"; link.textContent = "link in data"; document.body.append(link); link.click();
      window.open("${address}/page");
      const frame = document.createElement("iframe"); frame.src = "${address}/page"; document.body.append(frame);
      location.href = "${address}/redirect";`);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    expect(requests).toBe(0);
    expect(await app.session.url()).toBe(START_URL);
    expect(await app.session.windowHandles()).toHaveLength(1);
    expect(await app.invoke("storage_read", { name: "lots.json" })).toEqual({ value: "{}" });
  });
});

describe("a start that cannot open its window", () => {
  it("ends with the cause on the error output", async () => {
    const user = makeDesktopUser();
    try {
      const env = { ...user.env };
      delete env.DISPLAY;
      delete env.WAYLAND_DISPLAY;
      expect(await startProgram({ ...user, env })).toEqual({
        code: 1,
        stderr: "error while running Kestrova: cannot open the display\n",
      });
    } finally {
      user.remove();
    }
  });
});
