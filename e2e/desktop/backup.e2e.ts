import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { addRowEdit, DEFAULT_SETTINGS, type Settings, type StockSnapshot } from "../../ui/core";
import { emptyItemGroups, setItemGroup } from "../../ui/import";
import { buildBackup, EMPTY_NOTES } from "../../ui/storage";
import { launchDesktop, waitFor, type DesktopApp } from "./desktopApp";

async function post(url: string, body: unknown): Promise<unknown> {
  const response = await fetch(url, {
    method: "POST",
    headers: { "Content-Type": "application/json; charset=utf-8" },
    body: JSON.stringify(body),
  });
  const payload = (await response.json()) as { value: unknown };
  if (!response.ok) throw new Error(`WebDriver ${url}: ${JSON.stringify(payload.value)}`);
  return payload.value;
}

function month(m: string): StockSnapshot {
  const rows = [
    { itemName: "원료 A", lot: "240105001", warehouse: "1창고", qty: 1200, uid: "o0" },
    { itemName: "원료 B", lot: "250201002", warehouse: "2창고", qty: 80.5, uid: "o1" },
  ];
  return {
    month: m,
    baseDate: `${m}-28`,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${m}-28T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: 1280.5,
    rows,
    importReport: null,
    edits: null,
  };
}

/** A backup of two months, one with a row added by hand, and one item group. */
function backupText(): string {
  const edited = addRowEdit(month("2025-03"), {
    itemName: "원료 C",
    lot: "250310001",
    warehouse: "1창고",
    qty: 7,
  });
  const record = buildBackup(
    DEFAULT_SETTINGS as Settings,
    { meta: {}, history: [], batches: [] },
    { "2025-02": month("2025-02"), "2025-03": edited },
    { itemGroups: setItemGroup(emptyItemGroups(), "원료 A", "당류", "백당"), reportNotes: EMPTY_NOTES },
  );
  return JSON.stringify(record);
}

describe("backup card in the desktop program", () => {
  let app: DesktopApp;

  beforeAll(async () => {
    app = await launchDesktop();
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
  });

  const pageText = () => app.session.execute<string>("return document.body.innerText;");
  const clickButton = (label: string) =>
    app.session.execute(
      `[...document.querySelectorAll("button")].find((b) => b.textContent === arguments[0]).click();`,
      label,
    );
  const readJson = (name: string) =>
    JSON.parse(readFileSync(join(app.user.dataDir, name), "utf8")) as unknown;

  it("restores a backup chosen through the file input into the data directory", async () => {
    await waitFor("the backup card", async () => (await pageText()).includes("백업 / 복원"));
    const file = join(app.user.root, "Kestrova_백업_20250331_0900.json");
    writeFileSync(file, backupText());
    // The question is answered in the page, which records what it asked.
    await app.session.execute(
      `window.__asked = [];
       window.confirm = (text) => { window.__asked.push(text); return true; };`,
    );

    // The picker's input, given the file the way a user's choice gives it (WebDriver "send keys").
    const driver = (app.session as unknown as { base: string }).base;
    const session = `${driver}/session/${app.session.id}`;
    const found = await post(`${session}/element`, {
      using: "css selector",
      value: '[data-testid="backup-file-input"]',
    });
    const element = Object.values(found as Record<string, string>)[0];
    await post(`${session}/element/${element}/value`, { text: file });

    await waitFor("the restored toast", async () => (await pageText()).includes("백업에서 복원했습니다."));
    expect(await app.session.execute<string[]>("return window.__asked;")).toEqual([
      "백업 파일(2개월, 메모/이력 0건)로 현재 데이터를 모두 교체합니다. 계속할까요?",
    ]);
    expect(readJson("snapshots/index.json")).toMatchObject([
      { month: "2025-03", rowCount: 3 },
      { month: "2025-02", rowCount: 2 },
    ]);
    expect(readJson("snapshots/2025-03.json")).toMatchObject({
      rows: [expect.any(Array), expect.any(Array)],
      edits: { added: [expect.objectContaining({ itemName: "원료 C", qty: 7 })] },
    });
    expect(readJson("itemGroups.json")).toMatchObject({
      items: { "원료 a": { name: "원료 A", g1: "당류", g2: "백당" } },
    });
    expect(readJson("settings.json")).toMatchObject({ buckets: expect.any(Array) });
    expect(await pageText()).toContain("등록된 월별 데이터 (2개월)");
  });

  it("hands the data directory to the desktop's opener", async () => {
    await clickButton("데이터 폴더 열기");
    await waitFor("the opener", () => app.user.opened().length === 1);
    expect(app.user.opened()).toEqual([app.user.dataDir]);
  });
});
