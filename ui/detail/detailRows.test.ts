import { describe, expect, it } from "vitest";
import { DEFAULT_SETTINGS, pairByLot, pairByRow } from "../core";
import { ev, SORTED as buckets } from "../dashboard/testRows";
import { formatCell, shownValue } from "../spreadsheet";
import { buildDetailColumns, buildDetailRow } from "./detailRows";

describe("detail list", () => {
  const all = {
    showItemCode: true,
    showGroups: true,
    lotView: false,
    unit: "kg" as const,
    withPrev: true,
    showUnit: true,
    showAmount: true,
    showReason: true,
    showSrc: true,
    showEdit: true,
  };

  it("builds the column set in its fixed order", () => {
    expect(buildDetailColumns(all).map((c) => c.key)).toEqual([
      "itemCode",
      "itemName",
      "g1",
      "g2",
      "warehouse",
      "lot",
      "received",
      "months",
      "prevBucket",
      "bucket",
      "prevQty",
      "qty",
      "qtyDelta",
      "change",
      "unit",
      "amount",
      "status",
      "reason",
      "memo",
      "src",
      "edit",
    ]);
    const minimal = buildDetailColumns({
      ...all,
      showItemCode: false,
      showGroups: false,
      lotView: true,
      unit: "",
      withPrev: false,
      showUnit: false,
      showAmount: false,
      showReason: false,
      showSrc: false,
      showEdit: false,
    });
    expect(minimal.map((c) => `${c.key}:${c.label}`)).toEqual([
      "itemName:품명",
      "warehouse:창고별 수량",
      "lot:Lot",
      "received:입고일",
      "months:재고기간(개월)",
      "bucket:구간",
      "qty:수량",
      "status:처리 계획",
      "memo:최근 메모",
    ]);
    expect(buildDetailColumns(all).find((c) => c.key === "prevQty")?.label).toBe("전월 수량(kg)");
  });

  it("shows a gone line from its previous row with an empty current side, kilograms shown in the unit", () => {
    const [pair] = pairByRow([], [ev({ lot: "L9", qty: 40, receivedDate: null })]);
    const row = buildDetailRow(pair, {
      settings: DEFAULT_SETTINGS,
      sortedBuckets: buckets,
      withPrev: true,
      status: "scrap",
      reasonName: "",
      memo: "폐기 예정",
      editMark: "수정",
    });
    expect(row).toMatchObject({ id: "원료 A␟1창고␟L9", className: "gone" });
    expect(row.cells).toMatchObject({
      itemName: "원료 A",
      received: "확인필요",
      months: null,
      bucket: "",
      qty: 0,
      status: "폐기",
      prevBucket: "1년 이상",
      prevQty: 40,
      qtyDelta: -40,
      change: "소진",
      edit: "",
      memo: "폐기 예정",
    });
    const columns = buildDetailColumns({ ...all, unit: "t" });
    const shown = (key: string) => {
      const column = columns.find((c) => c.key === key)!;
      return formatCell(shownValue(row.cells[key], column), column.kind, 3);
    };
    expect([shown("prevQty"), shown("qtyDelta"), shown("qty")]).toEqual(["0.04", "▼0.04", "0"]);
  });

  it("marks a Lot pair's warehouse transfer", () => {
    const cur = [ev({ lot: "L1", qty: 150, warehouse: "A" })];
    const prev = [ev({ lot: "L1", qty: 100, warehouse: "A" }), ev({ lot: "L1", qty: 50, warehouse: "B" })];
    const [pair] = pairByLot(cur, prev);
    const row = buildDetailRow(pair, {
      settings: DEFAULT_SETTINGS,
      sortedBuckets: buckets,
      withPrev: true,
      status: null,
      reasonName: "품질 이상",
      memo: "",
      editMark: "",
    });
    expect(row.id).toBe("원료 A␟L1");
    expect(row.cells).toMatchObject({
      change: "변동없음 · 창고이동",
      status: "미지정",
      reason: "품질 이상",
      qty: 150,
    });
    expect(row.className).toBeUndefined();
  });
});
