import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  DEFAULT_SETTINGS,
  makeLotKey,
  type LotStore,
  type SnapshotMeta,
  type StockRow,
  type StockSnapshot,
} from "../../ui/core";
import { createMemoryBridge, saveLots, saveSettings, saveSnapshot } from "../../ui/storage";
import { launchDesktop, makeDesktopUser, waitFor, type DesktopApp } from "./desktopApp";

type Line = Omit<StockRow, "uid">;

function month(m: string, lines: Line[]): StockSnapshot {
  return {
    month: m,
    baseDate: `${m}-28`,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${m}-28T00:00:00.000Z`,
    hasAmount: true,
    hasItemCode: false,
    hasUnit: false,
    rowCount: lines.length,
    totalQty: lines.reduce((s, r) => s + r.qty, 0),
    rows: lines.map((r, i) => ({ ...r, uid: `o${i}` })),
    importReport: null,
    edits: null,
  };
}

// 가 is young and has not moved for four months; 나 is over two years old, with a plan due before the base date.
const still: Line = {
  itemName: "원료 가",
  lot: "250101-01",
  warehouse: "1창고",
  qty: 100,
  amount: 1_000_000,
};
const old = (qty: number): Line => ({
  itemName: "원료 나",
  lot: "230101-02",
  warehouse: "2창고",
  qty,
  amount: qty * 5_000,
});
const MONTHS = [
  month("2025-01", [still, old(90)]),
  month("2025-02", [still, old(80)]),
  month("2025-03", [still, old(70)]),
  month("2025-04", [still, old(60)]),
];

const LOTS: LotStore = {
  meta: {
    [makeLotKey("원료 나", "230101-02")]: {
      key: makeLotKey("원료 나", "230101-02"),
      itemName: "원료 나",
      lot: "230101-02",
      status: "scrap",
      owner: "품질팀",
      dueDate: "2025-04-15",
      updatedAt: "2025-04-01T00:00:00.000Z",
    },
  },
  history: [],
  batches: [],
};

/** Writes the months, settings and Lot plans into the user's data directory as the program itself stores them. */
async function storeData(dataDir: string): Promise<void> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (const m of MONTHS) index = await saveSnapshot(bridge, m, index);
  const buckets = DEFAULT_SETTINGS.buckets.map((b) => ({
    ...b,
    provisionRate: b.maxMonths === null ? 100 : 0,
  }));
  await saveSettings(bridge, { ...DEFAULT_SETTINGS, buckets, noMovementMonths: 3 });
  await saveLots(bridge, LOTS);
  for (const [name, text] of bridge.files) {
    const path = join(dataDir, name);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, text);
  }
}

describe("slow movers, average age, provisions and plan deadlines in the desktop program", () => {
  let app: DesktopApp;

  let lotsFile: string;

  beforeAll(async () => {
    const user = makeDesktopUser();
    await storeData(user.dataDir);
    lotsFile = join(user.dataDir, "lots.json");
    app = await launchDesktop(user);
  });

  afterAll(async () => {
    await app?.close();
    app?.user.remove();
  });

  const pageText = () => app.session.execute<string>("return document.body.innerText;");
  const cardText = (title: string) =>
    app.session.execute<string>(
      `return [...document.querySelectorAll(".dash-todo-card")].find((c) => c.textContent.includes(arguments[0]))?.innerText ?? "";`,
      title,
    );

  it("shows the Lot that has not moved, the late plan and the average age on the dashboard", async () => {
    await waitFor("the dashboard", async () => (await pageText()).includes("평균 재고기간"));
    await waitFor("the no-movement card", async () => (await cardText("움직임 없는")).includes("1건"));
    expect(await cardText("처리 기한 지남")).toContain("1건");
  });

  it("opens the late Lot from its card and stores a new owner through the host", async () => {
    await app.session.execute(
      `[...document.querySelectorAll(".dash-todo-card")].find((c) => c.textContent.includes("처리 기한 지남")).click();`,
    );
    await waitFor("the late Lot's line", async () =>
      app.session.execute<boolean>(
        `const line = [...document.querySelectorAll(".detail-page table tbody tr")].find((tr) =>
           tr.textContent.includes("230101-02"));
         line?.click();
         return !!document.querySelector('.drawer input[aria-label="처리 담당"]');`,
      ),
    );
    await app.session.execute<null>(
      `const input = document.querySelector('.drawer input[aria-label="처리 담당"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, "구매팀");
       input.dispatchEvent(new Event("input", { bubbles: true }));
       return null;`,
    );
    await app.session.execute(
      `[...document.querySelectorAll(".drawer .lot-assignment button")].find((b) => b.textContent.trim() === "저장").click();`,
    );
    const stored = () =>
      (JSON.parse(readFileSync(lotsFile, "utf8")) as LotStore).meta[makeLotKey("원료 나", "230101-02")];
    await waitFor("the owner on disk", () => stored()?.owner === "구매팀");
    expect(stored()?.dueDate).toBe("2025-04-15");
    await app.session.execute(`document.querySelector('.drawer button[aria-label="닫기"]')?.click();`);
  });

  it("estimates the provision of the oldest bucket on the report page", async () => {
    await app.session.execute(
      `[...document.querySelectorAll(".nav-item")].find((b) => b.textContent.startsWith("보고 자료")).click();`,
    );
    await waitFor("the provision table", async () => (await pageText()).includes("장기재고 충당금 추정"));
    // 60 × 5,000 in the oldest bucket at 100 %.
    expect(await pageText()).toContain("300,000");
  });
});
