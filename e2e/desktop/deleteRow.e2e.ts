import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { RowEdits, StockSnapshot } from "../../ui/core";
import { createMemoryBridge, saveSnapshot } from "../../ui/storage";
import { WebDriverError } from "./webdriver";
import { launchDesktop, makeDesktopUser, waitFor, type DesktopApp } from "./desktopApp";

const UPLOADED: StockSnapshot = {
  month: "2025-03",
  baseDate: "2025-03-31",
  fileName: "재고.xlsx",
  importedAt: "2025-04-01T00:00:00.000Z",
  hasAmount: false,
  hasItemCode: false,
  hasUnit: false,
  rowCount: 2,
  totalQty: 180,
  rows: [
    { itemName: "원료 A", warehouse: "1창고", lot: "250101001", qty: 100, src: 2, uid: "o0" },
    { itemName: "원료 C", warehouse: "1창고", lot: "230301003", qty: 80, src: 3, uid: "o1" },
  ],
  importReport: null,
  edits: null,
};

/** Writes the month into the user's data directory as the program itself stores it. */
async function storeMonth(dataDir: string): Promise<void> {
  const bridge = createMemoryBridge();
  await saveSnapshot(bridge, UPLOADED, []);
  for (const [name, text] of bridge.files) {
    const path = join(dataDir, name);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, text);
  }
}

describe("deleting a line in the desktop program", () => {
  let app: DesktopApp;
  let monthFile: string;

  beforeAll(async () => {
    const user = makeDesktopUser();
    await storeMonth(user.dataDir);
    monthFile = join(user.dataDir, "snapshots", "2025-03.json");
    app = await launchDesktop(user);
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
  });

  const pageText = () => app.session.execute<string>("return document.body.innerText;");
  const storedEdits = () => (JSON.parse(readFileSync(monthFile, "utf8")) as { edits: RowEdits | null }).edits;

  /** The confirm prompt's text once it is open; the click that opens it runs after the script returns. */
  async function pressDelete(): Promise<string> {
    await app.session.execute(
      `const line = [...document.querySelectorAll(".table-card .dt tbody tr")].find((tr) =>
         tr.textContent.includes("원료 C"));
       setTimeout(() => line.querySelector('button[title="행 삭제"]').click(), 0);`,
    );
    let text = "";
    await waitFor("the confirm prompt", async () => {
      try {
        text = await app.session.alertText();
        return true;
      } catch (error) {
        if (error instanceof WebDriverError && error.error === "no such alert") return false;
        throw error;
      }
    });
    return text;
  }

  it("asks first, keeps the month on Cancel and stores the deletion in the overlay on OK", async () => {
    await waitFor("the dashboard", async () => (await pageText()).includes("세부 리스트"));
    await app.session.execute(
      `[...document.querySelectorAll(".nav-item")].find((b) => b.textContent.startsWith("세부 리스트")).click();`,
    );
    await waitFor("the detail list", async () => (await pageText()).includes("원료 C"));

    expect(await pressDelete()).toBe(
      "1개 행을 2025년 3월 데이터에서 삭제할까요?\n(삭제한 행은 아래 '삭제한 행'에서 복원할 수 있습니다)",
    );
    await app.session.dismissAlert();
    // The declined question leaves the page as it was and writes nothing.
    await waitFor("the page after Cancel", async () => (await pageText()).includes("원료 C"));
    expect(await pageText()).not.toContain("삭제한 행 (");
    expect(storedEdits()).toBeNull();

    await pressDelete();
    await app.session.acceptAlert();
    await waitFor("the deletion toast", async () => (await pageText()).includes("1개 행을 삭제했습니다."));
    await waitFor("the month file", () => storedEdits() !== null);
    const edits = storedEdits()!;
    expect(edits.deleted).toEqual(["o1"]);
    expect(edits.log).toEqual([
      {
        action: "delete",
        uid: "o1",
        before: { itemName: "원료 C", warehouse: "1창고", lot: "230301003", qty: 80, src: 3, uid: "o1" },
        at: expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/),
      },
    ]);
    // The imported rows themselves are never rewritten.
    expect(JSON.parse(readFileSync(monthFile, "utf8")).rows).toHaveLength(2);
    expect(await pageText()).toContain("삭제한 행 (1건)");
  });
});
