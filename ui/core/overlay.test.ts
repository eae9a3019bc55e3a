import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setClock } from "./clock";
import {
  addRowEdit,
  assignUids,
  cleanRow,
  deleteRowEdit,
  deletedRows,
  editCount,
  editRowEdit,
  editStateOf,
  effectiveRows,
  emptyEdits,
  findDuplicate,
  importedRow,
  restoreRowEdit,
  sameRow,
} from "./overlay";
import type { RawStockRow, StockRow, StockSnapshot } from "./types";
import { monthSnapshot } from "./fixtures";

const raw = (over: Partial<RawStockRow> = {}): RawStockRow => ({
  itemName: "원료A",
  lot: "L1",
  warehouse: "1창고",
  qty: 10,
  ...over,
});

function snap(rows: RawStockRow[]): StockSnapshot {
  return monthSnapshot("2025-03", rows, { baseDate: "2025-03-31", totalQty: 0 });
}

const base = () =>
  snap([raw({ src: 2 }), raw({ lot: "L2", qty: 20, src: 3 }), raw({ lot: "L3", qty: 30, src: 4 })]);

beforeEach(() => setClock(new Date("2025-04-02T03:04:05.678Z")));
afterEach(() => setClock(null));

describe("rows and identity", () => {
  it("assigns position uids only where missing and returns the input when nothing is missing", () => {
    const rows = assignUids([raw(), raw({ uid: "a1" }), raw()]);
    expect(rows.map((r) => r.uid)).toEqual(["o0", "a1", "o2"]);
    expect(assignUids(rows)).toBe(rows);
  });

  it("cleans rows down to the known, non-empty fields", () => {
    const dirty = { ...raw(), itemCode: "", unit: "KG", amount: 0, src: undefined, extra: 1 } as RawStockRow;
    expect(cleanRow(dirty)).toEqual({
      itemName: "원료A",
      lot: "L1",
      warehouse: "1창고",
      qty: 10,
      unit: "KG",
      amount: 0,
    });
    expect(cleanRow({ ...raw(), amount: null } as unknown as RawStockRow)).not.toHaveProperty("amount");
  });

  it("compares rows with missing code, unit and amount as empty", () => {
    expect(sameRow(raw({ itemCode: "" }), raw())).toBe(true);
    expect(sameRow(raw({ src: 1, uid: "o0" }), raw({ src: 9 }))).toBe(true);
    expect(sameRow(raw({ amount: 0 }), raw())).toBe(false);
    expect(sameRow(raw({ qty: 10.0000001 }), raw())).toBe(false);
  });

  it("sees a snapshot without overlay as its imported rows", () => {
    const s = base();
    expect(effectiveRows(s)).toBe(s.rows);
    expect(editCount(s)).toBe(0);
    expect(deletedRows(s)).toEqual([]);
    expect(editStateOf(s, "o0")).toBeNull();
    expect(importedRow(s, "o1")).toEqual({ ...raw({ lot: "L2", qty: 20, src: 3 }), uid: "o1" });
    expect(importedRow(s, "o9")).toBeNull();
    expect(importedRow(s, "a1")).toBeNull();
  });

  it("finds duplicates by trimmed row key, except the row being edited", () => {
    const rows = effectiveRows(base());
    expect(findDuplicate(rows, raw({ itemName: "원료A ", warehouse: " 1창고" }))?.uid).toBe("o0");
    expect(findDuplicate(rows, raw(), "o0")).toBeNull();
    expect(findDuplicate(rows, raw({ warehouse: "2창고" }))).toBeNull();
  });
});

describe("overlay operations", () => {
  it("adds a clean row with a fresh uid and no source row, logging the action", () => {
    const s = base();
    const next = addRowEdit(s, raw({ lot: "L9", src: 77, itemCode: "" }));
    expect(s.edits).toBeNull();
    const added = next.edits!.added[0];
    expect(added.uid).toMatch(/^a[0-9a-z]+[0-9a-z]{4}$/);
    expect(added).toEqual({ itemName: "원료A", lot: "L9", warehouse: "1창고", qty: 10, uid: added.uid });
    expect(next.edits!.log).toEqual([
      { action: "add", uid: added.uid, after: added, at: "2025-04-02T03:04:05.678Z" },
    ]);
    expect(effectiveRows(next).at(-1)).toBe(added);
    expect(editStateOf(next, added.uid)).toBe("added");
  });

  it("edits an imported row, keeps its source row, and drops the change when edited back", () => {
    const s = base();
    const edited = editRowEdit(s, "o1", raw({ lot: "L2", qty: 25, src: 99 }));
    expect(edited.edits!.modified.o1).toEqual({ ...raw({ lot: "L2", qty: 25 }), src: 3, uid: "o1" });
    expect(effectiveRows(edited)[1]).toMatchObject({ qty: 25, src: 3, uid: "o1" });
    expect(editStateOf(edited, "o1")).toBe("modified");
    expect(editCount(edited)).toBe(1);

    const back = editRowEdit(edited, "o1", raw({ lot: "L2", qty: 20 }));
    expect(back.edits!.modified).toEqual({});
    expect(back.edits!.log.map((e) => e.action)).toEqual(["edit", "edit"]);
    expect(back.edits!.log[1].before).toMatchObject({ qty: 25 });
    expect(editCount(back)).toBe(0);
    expect(s.edits).toBeNull();
  });

  it("returns the same snapshot when nothing changes", () => {
    const s = base();
    expect(editRowEdit(s, "o0", raw({ src: 55 }))).toBe(s);
    expect(editRowEdit(s, "zz", raw({ qty: 1 }))).toBe(s);
    expect(restoreRowEdit(s, "o0")).toBe(s);
    const deleted = deleteRowEdit(s, "o0");
    expect(deleteRowEdit(deleted, "o0")).toBe(deleted);
    expect(editRowEdit(deleted, "o0", raw({ qty: 1 }))).toBe(deleted);
    expect(restoreRowEdit(deleted, "o1")).toBe(deleted);
  });

  it("edits an added row in place and never gives it a source row", () => {
    const s = addRowEdit(base(), raw({ lot: "L9" }));
    const uid = s.edits!.added[0].uid;
    const next = editRowEdit(s, uid, raw({ lot: "L9", qty: 11, src: 4 }));
    expect(next.edits!.added).toEqual([{ ...raw({ lot: "L9", qty: 11 }), uid }]);
    expect(next.edits!.modified).toEqual({});
  });

  it("keeps a deleted added row in the list, counts it twice and restores it at the end", () => {
    let s = addRowEdit(base(), raw({ lot: "L9" }));
    const uid = s.edits!.added[0].uid;
    s = addRowEdit(s, raw({ lot: "L10" }));
    s = deleteRowEdit(s, uid);
    expect(s.edits!.added).toHaveLength(2);
    expect(editCount(s)).toBe(3);
    expect(effectiveRows(s).map((r) => r.lot)).toEqual(["L1", "L2", "L3", "L10"]);
    expect(deletedRows(s).map((r) => r.uid)).toEqual([uid]);
    s = restoreRowEdit(s, uid);
    expect(effectiveRows(s).map((r) => r.lot)).toEqual(["L1", "L2", "L3", "L9", "L10"]);
    expect(s.edits!.log.at(-1)).toMatchObject({ action: "restore", uid, after: { lot: "L9", uid } });
  });

  it("restores a modified then deleted imported row with its values at its place", () => {
    let s = editRowEdit(base(), "o1", raw({ lot: "L2", qty: 22 }));
    s = deleteRowEdit(s, "o1");
    expect(effectiveRows(s).map((r) => r.uid)).toEqual(["o0", "o2"]);
    expect(deletedRows(s)).toEqual([{ ...raw({ lot: "L2", qty: 22 }), src: 3, uid: "o1" }]);
    expect(s.edits!.log.at(-1)).toEqual({
      action: "delete",
      uid: "o1",
      before: { ...raw({ lot: "L2", qty: 22 }), src: 3, uid: "o1" },
      at: "2025-04-02T03:04:05.678Z",
    });
    s = restoreRowEdit(s, "o1");
    expect(effectiveRows(s).map((r) => [r.uid, r.qty])).toEqual([
      ["o0", 10],
      ["o1", 22],
      ["o2", 30],
    ]);
  });

  it("logs a restore without row when the deleted uid matches nothing", () => {
    const s = { ...base(), edits: { ...emptyEdits(), deleted: ["o42"] } };
    const next = restoreRowEdit(s, "o42");
    expect(next.edits!.deleted).toEqual([]);
    expect(next.edits!.log).toEqual([{ action: "restore", uid: "o42", at: "2025-04-02T03:04:05.678Z" }]);
  });

  it("leaves the imported rows untouched", () => {
    const s = base();
    const before: StockRow[] = structuredClone(s.rows);
    deleteRowEdit(editRowEdit(addRowEdit(s, raw()), "o0", raw({ qty: 1 })), "o2");
    expect(s.rows).toEqual(before);
  });
});
