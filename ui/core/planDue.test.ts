import { describe, expect, it } from "vitest";
import { lotRecord, row } from "./fixtures";
import { isPastDue, overduePlans } from "./planDue";
import type { LotRecord, LotRecords } from "./types";

const BASE = "2025-03-31";

function records(entries: Record<string, Partial<LotRecord>>): LotRecords {
  const out: LotRecords = {};
  for (const [lot, over] of Object.entries(entries)) {
    const record = lotRecord("원료A", lot, { status: "use", ...over });
    out[record.key] = record;
  }
  return out;
}

describe("isPastDue", () => {
  it.each([
    ["2025-03-30", true],
    ["2025-03-31", false],
    ["2025-04-01", false],
    ["2025-02-30", false],
    ["", false],
    [null, false],
    [undefined, false],
  ])("due %s at base date %s", (due, expected) => {
    expect(isPastDue(due, BASE)).toBe(expected);
  });
});

describe("overduePlans", () => {
  it("lists every line of a late Lot still in stock, and nothing for one due on the base date", () => {
    const rows = [
      row({ lot: "L1", warehouse: "1창고", qty: 10 }),
      row({ lot: "L2", qty: 5 }),
      row({ lot: "L1", warehouse: "2창고", qty: 3 }),
      row({ lot: "L3", qty: 7 }),
    ];
    const recs = records({ L1: { dueDate: "2025-03-01" }, L2: { dueDate: BASE }, L3: {} });
    expect(overduePlans(rows, recs, BASE).map((r) => `${r.lot}/${r.warehouse}`)).toEqual([
      "L1/1창고",
      "L1/2창고",
    ]);
  });

  it("leaves out a late Lot whose stock is used up across its warehouses", () => {
    const rows = [
      row({ lot: "L1", warehouse: "1창고", qty: 4 }),
      row({ lot: "L1", warehouse: "2창고", qty: -4 }),
    ];
    expect(overduePlans(rows, records({ L1: { dueDate: "2025-01-31" } }), BASE)).toEqual([]);
  });
});
