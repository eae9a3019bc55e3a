import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  addRowEdit,
  deleteRowEdit,
  editRowEdit,
  effectiveRows,
  setClock,
  type StockRow,
  type StockSnapshot,
} from "../core";
import { createMemoryBridge, saveSnapshot as writeMonth } from "../storage";
import { AppStoreCore } from "./appStore";
import { memoryHistory } from "./navHistory";
import { deleteRowsEdit, restoreRowChecked } from "./rowOps";

const line = (itemName: string, lot: string, qty: number, warehouse = "1창고"): StockRow => ({
  itemName,
  lot,
  warehouse,
  qty,
  uid: "",
});

function month(rows: StockRow[]): StockSnapshot {
  return {
    month: "2025-03",
    baseDate: "2025-03-31",
    fileName: "재고.xlsx",
    importedAt: "2025-04-01T00:00:00.000Z",
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    rows: rows.map((r, i) => ({ ...r, uid: `o${i}`, src: i + 2 })),
    importReport: null,
    edits: null,
  };
}

beforeEach(() => setClock(() => new Date("2025-04-10T09:00:00.000Z")));
afterEach(() => setClock(null));

describe("deleting many lines at once", () => {
  it("gives what deleting them one by one gives, skipping unknown, repeated and deleted uids", () => {
    let s = month([line("원료 A", "250101-1", 10), line("원료 B", "250101-2", 20), line("원료 C", "x", 30)]);
    s = editRowEdit(s, "o1", line("원료 B", "250101-2", 25));
    s = addRowEdit(s, line("원료 D", "250202-1", 5));
    s = deleteRowEdit(s, "o2");
    const added = s.edits!.added[0].uid;
    const uids = ["o1", added, "o9", "o1", "o2", "o0"];
    const oneByOne = uids.reduce((acc, uid) => deleteRowEdit(acc, uid), s);
    const together = deleteRowsEdit(s, uids);
    expect(together).toEqual(oneByOne);
    expect(together.edits!.deleted).toEqual(["o2", "o1", added, "o0"]);
    expect(together.edits!.log.at(-3)).toMatchObject({ action: "delete", before: { qty: 25, src: 3 } });
  });

  it("returns the same snapshot when nothing is deleted", () => {
    const s = deleteRowEdit(month([line("원료 A", "L1", 10)]), "o0");
    expect(deleteRowsEdit(s, [])).toBe(s);
    expect(deleteRowsEdit(s, ["o0", "o7"])).toBe(s);
  });
});

describe("restoring a deleted line", () => {
  it("is refused while another line has its item, warehouse and Lot", () => {
    let s = deleteRowEdit(month([line("원료 A", "L1", 1234.5), line("원료 B", "L2", 7)]), "o0");
    s = addRowEdit(s, line(" 원료 A", "L1 ", 40));
    expect(() => restoreRowChecked(s, "o0", 2)).toThrow(
      "같은 품명·창고·Lot 행이 이미 있습니다 (수량 40 kg). 그 행의 수량을 수정하세요.",
    );
    // Another warehouse is another line: that restore goes through.
    const elsewhere = addRowEdit(deleteRowEdit(month([line("원료 A", "L1", 5)]), "o0"), {
      ...line("원료 A", "L1", 40, "2창고"),
    });
    expect(effectiveRows(restoreRowChecked(elsewhere, "o0", 2))).toHaveLength(2);
  });

  it("through the store writes nothing when refused", async () => {
    const bridge = createMemoryBridge();
    await writeMonth(bridge, month([line("원료 A", "L1", 1234.5)]), []);
    const store = new AppStoreCore({ bridge, history: memoryHistory() });
    await store.load();
    await store.deleteRows("2025-03", ["o0"]);
    await store.addRow("2025-03", line("원료 A", "L1", 1000.25));
    const before = bridge.files.get("snapshots/2025-03.json");
    bridge.calls.length = 0;
    await expect(store.restoreRow("2025-03", "o0")).rejects.toThrow("(수량 1,000.25 kg)");
    expect(bridge.calls.filter((c) => c.op === "write")).toEqual([]);
    expect(bridge.files.get("snapshots/2025-03.json")).toBe(before);
    expect(store.getSnapshot().curRows.map((r) => r.qty)).toEqual([1000.25]);
  });
});
