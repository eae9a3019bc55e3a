// @vitest-environment jsdom
// Every figure the pages show, copy and export, in kg and in t, against a file captured once: a change to
// where quantities are scaled or Lot records are joined must leave all of them exactly as they are.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterAll, beforeAll, expect, it } from "vitest";
import { App } from "./App";
import {
  addRowEdit,
  deleteRowEdit,
  editRowEdit,
  makeLotKey,
  setClock,
  type LotStore,
  type StockRow,
  type StockSnapshot,
} from "./core";
import { randomMonths } from "./core/fixtures";
import { readWorkbookBytes, sheetToGrid } from "./spreadsheet";
import { createMemoryBridge, saveLots, saveSnapshot, type MemoryBridge } from "./storage";

function month(m: string, baseDate: string, rows: StockRow[]): StockSnapshot {
  return {
    month: m,
    baseDate,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${m}-28T00:00:00.000Z`,
    hasAmount: true,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    rows,
    importReport: null,
    edits: null,
  };
}

/** Two months of lines with quantities in grams, edits on the current one and plans on some Lots. */
async function seeded(): Promise<MemoryBridge> {
  const bridge = createMemoryBridge();
  const { prev, cur } = randomMonths(26, 30);
  let current = month("2025-03", "2025-03-31", cur);
  current = editRowEdit(current, cur[1].uid, { ...cur[1], qty: 1234.5675 });
  current = deleteRowEdit(current, cur[2].uid);
  current = addRowEdit(current, {
    itemName: "원료B",
    lot: "230415-9",
    warehouse: "2창고",
    qty: 0.005,
    uid: "",
  });
  const index = await saveSnapshot(bridge, month("2025-02", "2025-02-28", prev), []);
  await saveSnapshot(bridge, current, index);
  const lots: LotStore = { meta: {}, history: [], batches: [] };
  const plans = [
    ["use", "quality", "김담당", "2025-03-15"],
    ["scrap", "demand", null, "2025-05-01"],
    ["review", null, "이담당", null],
    ["use", "etc", null, null],
  ] as const;
  cur.forEach((r, i) => {
    const key = makeLotKey(r.itemName, r.lot);
    if (i % 3 !== 0 || key in lots.meta) return;
    const [status, reason, owner, dueDate] = plans[(i / 3) % plans.length];
    lots.meta[key] = {
      key,
      itemName: r.itemName,
      lot: r.lot,
      status,
      reason,
      owner,
      dueDate,
      receivedOverride: i === 6 ? "2022-01-10" : null,
      updatedAt: "2025-03-20T00:00:00.000Z",
    };
    lots.history.push({
      id: `h${i}`,
      key,
      kind: "memo",
      content: `메모 ${i}`,
      month: "2025-03",
      createdAt: "2025-03-20T00:00:00.000Z",
    });
  });
  await saveLots(bridge, lots);
  return bridge;
}

type Capture = Record<string, unknown>;
const clipboard: string[] = [];
const saved: Uint8Array[] = [];

class FakeClipboardItem {
  constructor(readonly items: Record<string, Blob>) {}
}

beforeAll(() => {
  setClock(new Date("2025-04-02T03:00:00.000Z"));
  Object.assign(globalThis, { ClipboardItem: FakeClipboardItem });
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: {
      write: async (items: FakeClipboardItem[]) => {
        for (const item of items)
          for (const [type, blob] of Object.entries(item.items))
            // The HTML copy carries the same rounded numbers as the text one.
            if (type === "text/plain") clipboard.push(await blob.text());
      },
      writeText: async (text: string) => void clipboard.push(text),
    },
  });
});

afterAll(() => {
  setClock(null);
  cleanup();
});

const settle = () => act(async () => {});
const text = (el: Element | null) => (el?.textContent ?? "").replace(/\s+/g, " ").trim();

/** The page on screen; pages visited before stay mounted, hidden. */
function shownPage(): HTMLElement {
  const page = [...document.querySelectorAll<HTMLElement>(".page-slot")].find(
    (el) => el.style.display !== "none",
  );
  if (page === undefined) throw new Error("no page on screen");
  return page;
}

/** Workbook cells, numbers to 12 significant digits (far past every number format the sheets carry). */
function workbookCells(bytes: Uint8Array): unknown {
  const book = readWorkbookBytes(bytes);
  return book.SheetNames.map((name) =>
    sheetToGrid(book.Sheets[name]).map((line) =>
      line.map((v) => (typeof v === "number" ? Number(v.toPrecision(12)) : v)),
    ),
  );
}

async function clickAll(label: string): Promise<void> {
  const buttons = within(shownPage()).queryAllByText(label, { selector: "button" });
  for (const b of buttons) {
    fireEvent.click(b);
    await settle();
  }
}

/** The page's text and tooltips, then each of its tables as copied and as exported. */
async function capture(): Promise<Capture> {
  clipboard.length = 0;
  saved.length = 0;
  await clickAll("펼치기");
  const shown = text(shownPage());
  const tips = [...shownPage().querySelectorAll("[title]")].map((el) => el.getAttribute("title"));
  await clickAll("📋 표 복사");
  await clickAll("⬇ 엑셀 내보내기");
  return { shown, tips: [...new Set(tips)], copied: [...clipboard], exported: saved.map(workbookCells) };
}

async function visit(label: string): Promise<Capture> {
  fireEvent.click(screen.getByText(label, { selector: ".nav-item span" }).closest("button")!);
  await settle();
  const out: Capture = { page: await capture() };
  const tabs = [...shownPage().querySelectorAll<HTMLButtonElement>(".sheet-tab")];
  for (const tab of tabs) {
    const name = text(tab);
    fireEvent.click(tab);
    await settle();
    out[name] = await capture();
  }
  return out;
}

function setUnit(unit: "kg" | "t"): Promise<void> {
  const button = [...document.querySelectorAll<HTMLButtonElement>(".topbar .seg button")].find(
    (b) => b.textContent === unit,
  );
  if (button === undefined) throw new Error(`no unit button ${unit}`);
  fireEvent.click(button);
  return settle();
}

async function lotPanel(): Promise<string> {
  fireEvent.click(screen.getByText("세부 리스트", { selector: ".nav-item span" }).closest("button")!);
  await settle();
  const row = shownPage().querySelector("tbody tr.clickable");
  if (row === null) throw new Error("no clickable line in the detail list");
  fireEvent.click(row);
  await settle();
  const shown = text(document.querySelector(".drawer"));
  fireEvent.keyDown(document, { key: "Escape" });
  await settle();
  return shown;
}

it("shows, copies and exports the same figures in kg and in t", async () => {
  const bridge = await seeded();
  bridge.saveFile = async (name, bytes) => {
    saved.push(bytes);
    return `/memory/saved/${name}`;
  };
  render(<App bridge={bridge} />);
  await screen.findByText("대시보드", { selector: "h1" });
  const figures: Capture = {};
  for (const unit of ["kg", "t"] as const) {
    await setUnit(unit);
    for (const page of [
      "대시보드",
      "재고 현황",
      "장기재고 증감",
      "처리 계획",
      "보고 자료",
      "세부 리스트",
      "데이터 관리",
    ])
      figures[`${unit} ${page}`] = await visit(page);
    figures[`${unit} Lot`] = await lotPanel();
  }
  await expect(JSON.stringify(figures, null, 1) + "\n").toMatchFileSnapshot("./shownFigures.golden.json");
}, 600_000);
