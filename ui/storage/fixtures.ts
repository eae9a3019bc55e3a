// Small records for the storage tests.
import type { LotStore, SnapshotMeta, StockRow, StockSnapshot } from "../core";
import { monthSnapshot } from "../core/fixtures";
import type { HostBridge } from "./bridge";
import { metaOf, saveSnapshot } from "./snapshots";

export function row(fields: Partial<StockRow> = {}): StockRow {
  return { itemName: "원료 A", lot: "250101-01", warehouse: "본사창고", qty: 100, uid: "o0", ...fields };
}

/** A stored month of two lines unless the fields give others; its lines are numbered by position. */
export function snapshot(month: string, fields: Partial<StockSnapshot> = {}): StockSnapshot {
  const rows = (fields.rows ?? [row(), row({ lot: "240601-02", qty: 50.5 })]).map((r, i) => ({
    ...r,
    uid: `o${i}`,
  }));
  return monthSnapshot(month, rows, { importedAt: `${month}-28T01:02:03.004Z`, ...fields, rows });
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
