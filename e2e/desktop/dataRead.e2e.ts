import { mkdirSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchDesktop, type DesktopApp } from "./desktopApp";

// Data files reach the page as responses of the app scheme; these tests hold that path to the answers of
// the `storage_read` command: the same text, the same refusals, and nothing outside the data directory.
describe("reading data files by address", () => {
  let app: DesktopApp;

  beforeAll(async () => {
    app = await launchDesktop();
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
  });

  it("gives back a month file exactly as stored, and the newest text after a write", async () => {
    const rows = Array.from({ length: 20_000 }, (_, i) => [
      null,
      `원료-${i % 900}`,
      `240115-${i}`,
      "창고1",
      i,
      null,
      null,
      i,
    ]);
    const month = JSON.stringify({ v: 1, meta: { month: "2025-03" }, rows });
    const name = "snapshots/2025-03.json";
    mkdirSync(join(app.user.dataDir, "snapshots"), { recursive: true });
    writeFileSync(join(app.user.dataDir, name), month);
    writeFileSync(join(app.user.dataDir, "settings.json"), '\uFEFF{"단위":"t"}');

    expect(await app.invoke("storage_read", { name })).toEqual({ value: month });
    // A byte-order mark stays part of the text, as the command gave it.
    expect(await app.invoke("storage_read", { name: "settings.json" })).toEqual({
      value: '\uFEFF{"단위":"t"}',
    });
    await app.invoke("storage_write", { name: "settings.json", content: "{}", backup: false });
    expect(await app.invoke("storage_read", { name: "settings.json" })).toEqual({ value: "{}" });
    expect(await app.invoke("storage_read", { name: "lots.json" })).toEqual({ value: null });
  });

  it("reads a data file as JSON as the page's storage answers it", async () => {
    const month = {
      v: 1,
      meta: { month: "2025-04" },
      rows: [[null, "원료-1", "240115-1", "창고1", 1, null, null, 2]],
    };
    mkdirSync(join(app.user.dataDir, "snapshots"), { recursive: true });
    writeFileSync(join(app.user.dataDir, "snapshots/2025-04.json"), JSON.stringify(month));
    writeFileSync(join(app.user.dataDir, "reportNotes.json"), "");
    writeFileSync(join(app.user.dataDir, "settings.json"), '{"buckets": [');

    const read = (name: string) => app.invoke("storage_read_json", { name });
    expect(await read("snapshots/2025-04.json")).toEqual({ value: { value: month } });
    expect(await read("reportNotes.json")).toEqual({ value: null });
    expect(await read("snapshots/2025-05.json")).toEqual({ value: null });
    expect(await read("settings.json")).toEqual({ value: { invalid: expect.any(String) } });
    expect(await read("../outside.json")).toEqual({ rejected: "잘못된 파일 이름: ../outside.json" });
  });

  it("refuses names outside the data files and links that lead out of the data directory", async () => {
    const outside = join(app.user.root, "outside.json");
    writeFileSync(outside, '{"secret":true}');
    symlinkSync(outside, join(app.user.dataDir, "itemGroups.json"));

    for (const name of [
      "../outside.json",
      "snapshots/../../outside.json",
      "/etc/hostname",
      "backups/x.bak",
      "..",
    ])
      expect(await app.invoke("storage_read", { name })).toEqual({ rejected: `잘못된 파일 이름: ${name}` });
    expect(await app.invoke("storage_read", { name: "itemGroups.json" })).toEqual({
      rejected: "itemGroups.json 읽기 실패: 데이터 폴더 밖을 가리키는 파일입니다.",
    });
  });

  it("answers only reads of its own page: anything but GET finds no data", async () => {
    writeFileSync(join(app.user.dataDir, "lots.json"), "{}");
    const answers = await app.session.executeAsync<{ status: number; body: string }[]>(
      `const done = arguments[arguments.length - 1];
       const url = "app://localhost/data?name=lots.json";
       Promise.all([fetch(url), fetch(url, { method: "POST", body: "{}" })].map((p) =>
         p.then(async (r) => ({ status: r.status, body: await r.text() })),
       )).then(done, (e) => done(String(e)));`,
    );
    expect(answers).toEqual([
      { status: 200, body: "{}" },
      { status: 404, body: "Not Found" },
    ]);
  });
});
