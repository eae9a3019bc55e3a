import type { ImportIssueKind, ImportReport } from "../core";
import type { ExportTable } from "../spreadsheet";
import { displayNumber } from "./format";

export interface ReconciliationLine {
  label: string;
  /** null is shown as "-". */
  value: number | null;
  count?: number;
  kind?: "sub" | "final";
  note?: string;
}

const TOLERANCE = 0.000001;
const koreanGrouping = new Intl.NumberFormat("ko-KR");

function countOf(report: ImportReport, kind: ImportIssueKind): number {
  let n = 0;
  for (const issue of report.issues) if (issue.kind === kind) n++;
  return n;
}

/** Explains, step by step, how the spreadsheet's own column total becomes the imported total. */
export function quantityReconciliation(
  report: ImportReport,
  currentTotal?: number | null,
): ReconciliationLine[] {
  let repairedSum = 0;
  for (const issue of report.issues) if (issue.kind === "qtyText") repairedSum += issue.qty ?? 0;
  const lines: ReconciliationLine[] = [
    {
      label: "① 엑셀 수량 열 전체 합계",
      value: report.columnSum,
      note: "수량 열에서 숫자로 된 값을 모두 더한 값 (합계행 포함, 엑셀 SUM과 같음)",
    },
    {
      label: "(−) 합계/소계 행",
      // 0 − x rather than −x, so that nothing shows as "-0".
      value: 0 - report.totalRowsQty,
      count: countOf(report, "excludedTotal"),
      kind: "sub",
    },
    {
      label:
        "(±) 수량 0 이하 행 제외" +
        (report.nonPositiveQty !== 0 ? ` (제외된 수량 ${koreanGrouping.format(report.nonPositiveQty)})` : ""),
      value: 0 - report.nonPositiveQty,
      count: countOf(report, "excludedNonPositive"),
      kind: "sub",
      note: "마이너스 수량을 제외하면 합계는 그만큼 늘어납니다",
    },
    {
      label: "(+) 수량에 문자 포함 → 숫자만 반영",
      value: repairedSum,
      count: countOf(report, "qtyText"),
      kind: "sub",
    },
  ];
  const noQty = countOf(report, "excludedNoQty");
  if (noQty > 0) {
    lines.push({
      label: "(제외) 수량 없음/숫자 아님",
      value: null,
      count: noQty,
      kind: "sub",
      note: "수량을 알 수 없어 합계에 영향 없음",
    });
  }
  const other =
    report.importedQty - (report.columnSum - report.totalRowsQty - report.nonPositiveQty + repairedSum);
  if (Math.abs(other) > TOLERANCE) lines.push({ label: "(±) 기타", value: other, kind: "sub" });
  lines.push({
    label: "② 업로드 반영 합계",
    value: report.importedQty,
    count: report.importedRows,
    kind: "final",
  });
  if (
    currentTotal !== undefined &&
    currentTotal !== null &&
    Math.abs(currentTotal - report.importedQty) > TOLERANCE
  ) {
    lines.push({ label: "(±) 직접 수정/추가/삭제", value: currentTotal - report.importedQty, kind: "sub" });
    lines.push({ label: "③ 현재 합계", value: currentTotal, kind: "final" });
  }
  return lines;
}

/** The reconciliation as a table for spreadsheet export. */
export function reconciliationTable(report: ImportReport, currentTotal?: number | null): ExportTable {
  return {
    title: "수량대사",
    columns: [
      { key: "label", label: "구분", kind: "text", width: 36 },
      { key: "count", label: "행 수", kind: "number" },
      { key: "value", label: "수량", kind: "number", width: 14 },
      { key: "note", label: "설명", kind: "text", width: 40 },
    ],
    rows: quantityReconciliation(report, currentTotal).map((line, i) => ({
      id: String(i),
      cells: {
        label: line.label,
        count: line.count ?? "",
        value: line.value ?? "-",
        note: line.note ?? "",
      },
    })),
  };
}

/** The row count as the reconciliation view shows it: "{n}행", empty without a count. */
export function reconciliationCountText(line: ReconciliationLine): string {
  return line.count === undefined ? "" : `${koreanGrouping.format(line.count)}행`;
}

/** The value as the reconciliation view shows it, "-" for none. */
export function reconciliationValueText(line: ReconciliationLine, decimals: number): string {
  return line.value === null ? "-" : displayNumber(line.value, decimals);
}

/** The paragraph beneath the reconciliation view. */
export function reconciliationFootnote(report: ImportReport, decimals: number, unitNote?: string): string {
  let text = unitNote ? `단위: ${unitNote}. ` : "";
  text += `화면에는 소수 ${decimals}자리까지 표시하고, 합계는 엑셀처럼 원본 값으로 계산합니다.`;
  const many = countOf(report, "manyDecimals");
  if (many > 0) {
    text += ` 소수점 3자리 이상인 값이 ${many}행 있어 화면에 보이는 수량을 하나씩 더하면 합계와 소수점 차이가 날 수 있습니다 (엑셀과 동일).`;
  }
  if (report.source === "paste-text")
    text += " ⚠ 텍스트 붙여넣기로 읽어 엑셀 화면 표시값(반올림) 기준입니다.";
  return text;
}
