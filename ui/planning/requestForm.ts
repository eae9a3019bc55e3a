import {
  bucketName,
  compareKo,
  NO_STATUS_LABEL,
  reasonName,
  statusName,
  type Bucket,
  type DisplayUnit,
  type EvaluatedRow,
  type LotRecords,
  type PlanStatus,
  type Reason,
} from "../core";
import { buildWorkbook, type ExportTable } from "../tables";
import { fileTimestamp } from "../storage";
import { qtyInUnit } from "../spreadsheet";

export const REQUEST_FORM_SHEET = "의견 요청";
export const REQUEST_GUIDE_SHEET = "작성 방법";

export interface RequestFormInputs {
  curRows: readonly EvaluatedRow[];
  sortedBuckets: readonly Bucket[];
  records: LotRecords;
  statuses: readonly PlanStatus[];
  reasons: readonly Reason[];
  unit: DisplayUnit;
}

interface FormLot {
  first: EvaluatedRow;
  warehouses: string[];
  qty: number;
}

/** Long-term Lots, warehouses merged, the oldest first and then by item name. */
function formLots(rows: readonly EvaluatedRow[]): FormLot[] {
  const lots = new Map<string, FormLot>();
  for (const row of rows) {
    if (row.bucketIndex <= 0) continue;
    const lot = lots.get(row.lotKey);
    if (!lot) lots.set(row.lotKey, { first: row, warehouses: [row.warehouse], qty: row.qty });
    else {
      if (!lot.warehouses.includes(row.warehouse)) lot.warehouses.push(row.warehouse);
      lot.qty += row.qty;
    }
  }
  return [...lots.values()].sort(
    (a, b) => (b.first.months ?? 0) - (a.first.months ?? 0) || compareKo(a.first.itemName, b.first.itemName),
  );
}

/** The two sheets of the request form: the Lot list to fill in and how to fill it in. */
export function requestFormTables(inputs: RequestFormInputs): ExportTable[] {
  const rows = formLots(inputs.curRows).map(({ first, warehouses, qty }) => {
    const record = inputs.records[first.lotKey];
    const status = record?.status ?? null;
    const reason = record?.reason ?? null;
    return {
      id: first.lotKey,
      cells: {
        itemName: first.itemName,
        lot: first.lot,
        warehouse: warehouses.join(", "),
        qty: qtyInUnit(qty, inputs.unit),
        months: first.months,
        bucket: bucketName(inputs.sortedBuckets, first.bucketIndex),
        // A deleted plan id is written as is, so the returned form flags it instead of dropping the plan.
        plan: status === null ? "" : statusName(inputs.statuses, status, status),
        reason: reasonName(inputs.reasons, reason, ""),
        memo: "",
      },
    };
  });
  const form: ExportTable = {
    title: REQUEST_FORM_SHEET,
    columns: [
      { key: "itemName", label: "품명", kind: "text", width: 24 },
      { key: "lot", label: "Lot", kind: "text", width: 13 },
      { key: "warehouse", label: "창고", kind: "text", width: 10 },
      { key: "qty", label: `수량(${inputs.unit})`, kind: "number", width: 12 },
      { key: "months", label: "재고기간(개월)", kind: "number", width: 10 },
      { key: "bucket", label: "구간", kind: "text", width: 10 },
      { key: "plan", label: "처리 계획", kind: "text", width: 8 },
      { key: "reason", label: "사유", kind: "text", width: 12 },
      { key: "memo", label: "메모", kind: "text", width: 30 },
    ],
    rows,
  };
  const guideLines = [
    `처리 계획(앞으로 어떻게 처리할지): ${[...inputs.statuses.map((s) => s.name), NO_STATUS_LABEL].join(" / ")} 중 하나`,
    `사유: ${inputs.reasons.map((r) => r.name).join(" / ")} 중 하나`,
    "메모: 자유롭게 (관리 이력에 남습니다)",
    "품명·Lot은 바꾸지 마세요. 다 채운 뒤 표를 복사해 프로그램의 [처리 계획 › 일괄 입력]에 붙여넣습니다.",
  ];
  const guide: ExportTable = {
    title: REQUEST_GUIDE_SHEET,
    columns: [{ key: "text", label: "작성 방법", kind: "text", width: 80 }],
    rows: guideLines.map((text, i) => ({ id: String(i), cells: { text } })),
  };
  return [form, guide];
}

export function requestFormFileName(month: string, now?: Date): string {
  return `장기재고_의견요청_${month}_${fileTimestamp(now)}.xlsx`;
}

export function requestFormWorkbook(
  inputs: RequestFormInputs,
  decimals: number,
): { bytes: Uint8Array; lots: number } {
  const tables = requestFormTables(inputs);
  return { bytes: buildWorkbook(tables, decimals), lots: tables[0].rows.length };
}
