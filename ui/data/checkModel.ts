import {
  editCount,
  issueNote,
  LOT_ISSUE_KINDS,
  plainDecimal,
  type EditAction,
  type DisplayUnit,
  type EditLogEntry,
  type ImportIssue,
  type ImportIssueKind,
  type ImportReport,
  type LotIssue,
  type LotIssueKindInfo,
  type StockField,
  type StockRow,
  type StockSnapshot,
} from "../core";
import { IMPORT_ISSUE_KINDS, IMPORT_ISSUE_LABELS, isExclusion, reconciliationTable } from "../import";
import { BLANK_ITEM_LABEL, type ExportRow, type ExportTable } from "../tables";
import { qtyInUnit } from "../spreadsheet";
import { SAMPLE_FILE_NAME } from "./sampleData";

export const ISSUE_LINES_SHOWN = 200;
export const IMPORT_LINES_SHOWN = 300;

// ---------------------------------------------------------------------------------------------
// Figure cards

export interface CheckSummary {
  imported: number;
  importedSub: string;
  excluded: number;
  warnings: number;
  edits: number;
  logEntries: number;
}

/** Where a month without import report came from: the sample data, or an upload of version 1.0. */
export type NoReportOrigin = "sample" | "v1.0";

export function noReportOrigin(snap: StockSnapshot): NoReportOrigin {
  return snap.fileName === SAMPLE_FILE_NAME ? "sample" : "v1.0";
}

export function checkSummary(snap: StockSnapshot, warnings: number): CheckSummary {
  const report = snap.importReport ?? null;
  return {
    imported: report?.importedRows ?? snap.rowCount,
    importedSub:
      report !== null
        ? `원본 데이터 ${report.sourceRows.toLocaleString("ko-KR")}행 중`
        : noReportOrigin(snap) === "sample"
          ? "샘플 데이터 (원본 파일 없음)"
          : "원본 정보 없음 (v1.0 업로드)",
    excluded: report?.issues.filter((i) => isExclusion(i.kind)).length ?? 0,
    warnings,
    edits: editCount(snap),
    logEntries: snap.edits?.log.length ?? 0,
  };
}

const COLUMN_FIELD_NAMES: readonly [StockField, string][] = [
  ["itemName", "품명"],
  ["lot", "Lot"],
  ["warehouse", "창고"],
  ["qty", "수량"],
  ["itemCode", "품번"],
  ["unit", "단위"],
  ["amount", "금액"],
];

/** "시트 '재고' · 제목행 4행 · 열: 품명=‘품목명’, ..." */
export function sourceColumnsLine(report: ImportReport): string {
  const columns = COLUMN_FIELD_NAMES.filter(([field]) => report.columns[field] !== undefined)
    .map(([field, name]) => `${name}=‘${report.columns[field]}’`)
    .join(", ");
  return `시트 '${report.sheet}' · 제목행 ${report.headerRow}행 · 열: ${columns}`;
}

// ---------------------------------------------------------------------------------------------
// Lot issue groups

export interface IssueGroup {
  info: LotIssueKindInfo;
  issues: LotIssue[];
  qtySum: number;
  openAtFirst: boolean;
  shown: LotIssue[];
  rest: number;
}

/** All six kinds, in display order, also the empty ones. */
export function issueGroups(checks: readonly LotIssue[]): IssueGroup[] {
  return LOT_ISSUE_KINDS.map((info) => {
    const issues = checks.filter((c) => c.kind === info.kind);
    return {
      info,
      issues,
      qtySum: issues.reduce((s, i) => s + i.row.qty, 0),
      openAtFirst: info.level === "warn" && issues.length >= 1 && issues.length <= 30,
      shown: issues.slice(0, ISSUE_LINES_SHOWN),
      rest: Math.max(0, issues.length - ISSUE_LINES_SHOWN),
    };
  });
}

// ---------------------------------------------------------------------------------------------
// Import issue groups

const OPEN_IMPORT_KINDS: ReadonlySet<ImportIssueKind> = new Set([
  "excludedNoQty",
  "excludedNonPositive",
  "aboveHeader",
  "otherSheet",
]);

export interface ImportGroup {
  kind: ImportIssueKind;
  label: string;
  mark: string;
  warn: boolean;
  count: number;
  shown: ImportIssue[];
  uids: string[];
  openAtFirst: boolean;
}

function importMark(kind: ImportIssueKind): string {
  if (isExclusion(kind)) return "제외";
  if (kind === "qtyText") return "보정";
  if (kind === "mergedDup") return "합산";
  return "참고";
}

/** One group per kind present, in display order. */
export function importGroups(report: ImportReport): ImportGroup[] {
  return IMPORT_ISSUE_KINDS.flatMap((kind) => {
    const issues = report.issues.filter((i) => i.kind === kind);
    if (issues.length === 0) return [];
    return [
      {
        kind,
        label: IMPORT_ISSUE_LABELS[kind],
        mark: importMark(kind),
        warn: kind === "excludedNoQty" || kind === "excludedNonPositive",
        count: issues.length,
        shown: issues.slice(0, IMPORT_LINES_SHOWN),
        uids: issues.flatMap((i) => (i.uid === undefined ? [] : [i.uid])),
        openAtFirst: OPEN_IMPORT_KINDS.has(kind),
      },
    ];
  });
}

// ---------------------------------------------------------------------------------------------
// Export tables

/** An issue's text with its quantities in the unit shown. */
export function shownIssueNote(issue: LotIssue, unit: DisplayUnit): string {
  return issueNote(issue, (kg) => qtyInUnit(kg, unit));
}

export function checkItemsTable(checks: readonly LotIssue[], unit: DisplayUnit): ExportTable {
  const label = new Map(LOT_ISSUE_KINDS.map((k) => [k.kind, k.label]));
  return {
    title: "점검항목",
    columns: [
      { key: "kind", label: "점검 항목", kind: "text", width: 18 },
      { key: "src", label: "원본행", kind: "number", width: 7 },
      { key: "itemName", label: "품명", kind: "text", width: 22 },
      { key: "warehouse", label: "창고", kind: "text" },
      { key: "lot", label: "Lot", kind: "text", width: 13 },
      { key: "qty", label: "수량", kind: "number" },
      { key: "note", label: "내용", kind: "text", width: 34 },
    ],
    rows: checks.map((c, i) => ({
      id: `${c.kind}-${c.row.uid}-${i}`,
      cells: {
        kind: label.get(c.kind),
        src: c.row.src ?? null,
        itemName: c.row.itemName,
        warehouse: c.row.warehouse,
        lot: c.row.lot,
        qty: qtyInUnit(c.row.qty, unit),
        note: shownIssueNote(c, unit),
      },
    })),
  };
}

export function uploadLogTable(report: ImportReport): ExportTable {
  const order = new Map(IMPORT_ISSUE_KINDS.map((k, i) => [k, i]));
  const sorted = [...report.issues].sort(
    (a, b) => (order.get(a.kind) ?? 99) - (order.get(b.kind) ?? 99) || a.excelRow - b.excelRow,
  );
  return {
    title: "업로드처리내역",
    columns: [
      { key: "kind", label: "구분", kind: "text", width: 26 },
      { key: "row", label: "엑셀 행", kind: "number", width: 7 },
      { key: "itemName", label: "품명", kind: "text", width: 20 },
      { key: "warehouse", label: "창고", kind: "text" },
      { key: "lot", label: "Lot", kind: "text", width: 13 },
      { key: "qtyRaw", label: "원본 수량", kind: "text" },
      { key: "qty", label: "반영 수량", kind: "number" },
      { key: "note", label: "내용", kind: "text", width: 40 },
    ],
    rows: sorted.map((issue, i) => ({
      id: `${issue.kind}-${issue.excelRow}-${i}`,
      cells: {
        kind: IMPORT_ISSUE_LABELS[issue.kind],
        row: issue.excelRow === 0 ? null : issue.excelRow,
        itemName: issue.itemName,
        warehouse: issue.warehouse,
        lot: issue.lot,
        qtyRaw: issue.qtyRaw,
        qty: issue.qty,
        note: issue.note,
      },
    })),
  };
}

const ACTION_TEXT: Readonly<Record<EditAction, string>> = {
  add: "추가",
  edit: "수정",
  delete: "삭제",
  restore: "복원",
};

const pad2 = (n: number) => String(n).padStart(2, "0");

/** A stored UTC time in local time, "YYYY-MM-DD HH:MM". */
export function localMinute(at: string): string {
  const d = new Date(at);
  if (Number.isNaN(d.getTime())) return at;
  return (
    `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())} ` +
    `${pad2(d.getHours())}:${pad2(d.getMinutes())}`
  );
}

export function loggedRowText(row: StockRow | undefined): string {
  if (row === undefined) return "";
  const name = row.itemName === "" ? BLANK_ITEM_LABEL : row.itemName;
  return `${name} / ${row.warehouse} / ${row.lot} / 수량 ${plainDecimal(row.qty)}`;
}

/** Newest first; entries of the same time keep the later one first. */
function newestFirst(log: readonly EditLogEntry[]): EditLogEntry[] {
  return [...log].reverse().sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0));
}

export function editLogTable(snap: Pick<StockSnapshot, "edits">): ExportTable {
  const rows: ExportRow[] = newestFirst(snap.edits?.log ?? []).map((e, i) => ({
    id: `${e.at}-${i}`,
    cells: {
      at: localMinute(e.at),
      action: ACTION_TEXT[e.action],
      src: e.before?.src ?? e.after?.src ?? null,
      before: loggedRowText(e.before),
      after: loggedRowText(e.after),
    },
  }));
  return {
    title: "직접수정내역",
    columns: [
      { key: "at", label: "일시", kind: "text", width: 16 },
      { key: "action", label: "작업", kind: "text", width: 6 },
      { key: "src", label: "원본행", kind: "number", width: 7 },
      { key: "before", label: "변경 전", kind: "text", width: 40 },
      { key: "after", label: "변경 후", kind: "text", width: 40 },
    ],
    rows,
  };
}

/**
 * The report workbook's tables; the reconciliation and the upload log only for a month with an import
 * report. `currentTotal` is the quantity of the month's effective rows in kilograms.
 */
export function checkExportTables(
  snap: StockSnapshot,
  checks: readonly LotIssue[],
  currentTotal: number,
  unit: DisplayUnit,
): ExportTable[] {
  const report = snap.importReport ?? null;
  const tables: ExportTable[] = [];
  if (report !== null) tables.push(reconciliationTable(report, currentTotal));
  tables.push(checkItemsTable(checks, unit));
  if (report !== null) tables.push(uploadLogTable(report));
  tables.push(editLogTable(snap));
  return tables;
}
