// Small records for the storage tests.
import type { LotStore, RawStockRow, SnapshotMeta, StockRow, StockSnapshot } from "../core";
import type { HostBridge } from "./bridge";
import { metaOf, saveSnapshot } from "./snapshots";

export function row(fields: Partial<StockRow> = {}): StockRow {
  return { itemName: "원료 A", lot: "250101-01", warehouse: "본사창고", qty: 100, uid: "o0", ...fields };
}

export function snapshot(month: string, fields: Partial<StockSnapshot> = {}): StockSnapshot {
  const rows = (fields.rows ?? [row({ uid: "o0" }), row({ lot: "240601-02", qty: 50.5, uid: "o1" })]).map(
    (r: RawStockRow, i) => ({ ...r, uid: `o${i}` }),
  );
  return {
    month,
    baseDate: `${month}-28`,
    fileName: `재고_${month}.xlsx`,
    importedAt: `${month}-28T01:02:03.004Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    importReport: null,
    edits: null,
    ...fields,
    rows,
  };
}

export function metaFor(month: string, fields: Partial<SnapshotMeta> = {}): SnapshotMeta {
  return { ...metaOf(snapshot(month)), ...fields };
}

export function lots(): LotStore {
  return {
    meta: {
      "원료 A␟250101-01": {
        key: "원료 A␟250101-01",
        itemName: "원료 A",
        lot: "250101-01",
        status: "scrap",
        reason: null,
        updatedAt: "2025-03-02T00:00:00.000Z",
      },
    },
    history: [
      {
        id: "h1",
        key: "원료 A␟250101-01",
        kind: "status",
        content: "처리계획: 없음 → 폐기",
        month: "2025-03",
        createdAt: "2025-03-02T00:00:00.000Z",
        statusFrom: null,
        statusTo: "scrap",
      },
    ],
    batches: [],
  };
}

/** Stores one month file per month and the index naming them; answers the index. */
export async function saveMonths(bridge: HostBridge, months: string[]): Promise<SnapshotMeta[]> {
  let index: SnapshotMeta[] = [];
  for (const month of months) index = await saveSnapshot(bridge, snapshot(month), index);
  return index;
}
