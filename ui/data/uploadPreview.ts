import type {
  EvaluatedRow,
  ImportIssue,
  ImportReport,
  LotIssue,
  LotRecords,
  Settings,
  StockField,
  StockRow,
  StockSnapshot,
} from "../core";
import {
  detectIssues,
  evaluateRows,
  groupIssuesByKind,
  lotIssueKindInfo,
  lotReceivedDate,
  monthLabel,
  parseDate,
  previousMonth,
  warnCount,
} from "../core";
import {
  FIELD_LABELS,
  IMPORT_ISSUE_LABELS,
  STOCK_FIELDS,
  defaultBaseDate,
  missingRequiredFields,
  normalizeItemName,
} from "../import";
import { columnLetters } from "../spreadsheet";
import type { Extraction, ColumnMapping, CellValue, UploadView } from "../import";

const MONTH_RE = /^\d{4}-\d{2}$/;

export function isMonthText(month: string): boolean {
  return MONTH_RE.test(month);
}

/** The month as the page writes it ("2025년 3월"), or "?" while it is not a month. */
export function uploadMonthLabel(month: string): string {
  return isMonthText(month) ? monthLabel(month) : "?";
}

export interface MonthChip {
  label: string;
  month: string;
}

export function monthChips(current: string): MonthChip[] {
  const last = previousMonth(current);
  return [
    { label: `이번 달 (${monthLabel(current)})`, month: current },
    { label: `지난 달 (${monthLabel(last)})`, month: last },
  ];
}

export function monthStateTag(
  month: string,
  stored: (month: string) => boolean,
): { text: string; replace: boolean } {
  return stored(month)
    ? { text: "이미 등록됨 → 올리면 교체", replace: true }
    : { text: "새로 등록", replace: false };
}

// --- changes to the pending upload -------------------------------------------------------------

/** A new month resets the base date to the default for that month and the file name; a blank month is ignored. */
export function withMonth(upload: UploadView, month: string): UploadView {
  if (month.trim() === "") return upload;
  return {
    ...upload,
    month,
    baseDate: isMonthText(month) ? defaultBaseDate(month, upload.fileName) : upload.baseDate,
  };
}

export function withBaseDate(upload: UploadView, baseDate: string): UploadView {
  return { ...upload, baseDate };
}

/** The header row from its shown number (1-based), clamped to the grid; the include list no longer applies. */
export function withHeaderRowNumber(upload: UploadView, shown: number): UploadView {
  if (!Number.isFinite(shown)) return upload;
  const rows = upload.sheetRows[upload.sheet] ?? 0;
  const headerRow = Math.max(0, Math.min(Math.floor(shown) - 1, rows - 1));
  return { ...upload, headerRow, forceInclude: [] };
}

export function withColumn(upload: UploadView, field: StockField, column: number): UploadView {
  return { ...upload, mapping: { ...upload.mapping, [field]: column }, forceInclude: [] };
}

export function withSheet(
  upload: UploadView,
  sheet: string,
  headerRow: number,
  mapping: ColumnMapping,
): UploadView {
  return { ...upload, sheet, headerRow, mapping, forceInclude: [] };
}

export function withSkipNonPositive(upload: UploadView, skip: boolean): UploadView {
  return { ...upload, skipNonPositive: skip };
}

export function withForceInclude(upload: UploadView, excelRow: number, include: boolean): UploadView {
  const has = upload.forceInclude.includes(excelRow);
  if (include === has) return upload;
  return {
    ...upload,
    forceInclude: include
      ? [...upload.forceInclude, excelRow]
      : upload.forceInclude.filter((r) => r !== excelRow),
  };
}

// --- what the preview shows ----------------------------------------------------------------------

export function missingRequired(mapping: ColumnMapping): string[] {
  return missingRequiredFields(mapping).map((f) => FIELD_LABELS[f]);
}

export function canSave(upload: UploadView, extraction: Extraction | null, saving: boolean): boolean {
  return (
    !saving &&
    extraction !== null &&
    missingRequired(upload.mapping).length === 0 &&
    extraction.rows.length > 0 &&
    isMonthText(upload.month) &&
    parseDate(upload.baseDate) !== null
  );
}

export function saveButtonLabel(upload: UploadView, exists: boolean): string {
  const month = isMonthText(upload.month) ? `${monthLabel(upload.month)} ` : "";
  return exists ? `${month}교체 저장` : `${month}저장`;
}

export interface ColumnOption {
  value: number;
  label: string;
}

function cellTitle(cell: CellValue | undefined): string {
  return cell === undefined || cell === null ? "" : String(cell).trim();
}

export function columnOptions(headerCells: CellValue[], columnCount: number): ColumnOption[] {
  const options: ColumnOption[] = [{ value: -1, label: "(없음)" }];
  for (let i = 0; i < columnCount; i++) {
    options.push({ value: i, label: `${columnLetters(i)}열: ${cellTitle(headerCells[i]) || "(빈 제목)"}` });
  }
  return options;
}

export interface PreviewColumn {
  index: number;
  title: string;
  /** The field's label without "(선택)", when a field is assigned to the column. */
  tag: string | null;
  isLot: boolean;
}

export function previewColumns(
  headerCells: CellValue[],
  columnCount: number,
  mapping: ColumnMapping,
): PreviewColumn[] {
  const tags = new Map<number, string>();
  // Later fields win when two share a column, as in the order of the assignment drop-downs.
  for (const field of STOCK_FIELDS) {
    const col = mapping[field] ?? -1;
    if (col >= 0) tags.set(col, FIELD_LABELS[field].replace("(선택)", ""));
  }
  const cols: PreviewColumn[] = [];
  for (let i = 0; i < columnCount; i++) {
    cols.push({
      index: i,
      title: cellTitle(headerCells[i]) || columnLetters(i),
      tag: tags.get(i) ?? null,
      isLot: mapping.lot === i,
    });
  }
  return cols;
}

/** The receipt date shown after a Lot cell in the preview, or "(날짜?)". */
export function lotDateHint(cell: CellValue | undefined): string | null {
  const text = cellTitle(cell);
  if (text === "") return null;
  return lotReceivedDate(text) ?? "(날짜?)";
}

export function isExcluded(issue: ImportIssue): boolean {
  return issue.kind.startsWith("excluded");
}

export interface ExcludedLine {
  issue: ImportIssue;
  /** Whether the include box is offered (never for lines without a readable quantity). */
  includable: boolean;
  included: boolean;
}

/**
 * The excluded lines with their include boxes. A line taken in is no longer an exclusion of the current
 * extraction, so it is shown from `remembered` (its issue from when it was ticked) to keep its box.
 */
export function excludedLines(
  report: ImportReport,
  forceInclude: readonly number[] = [],
  remembered: ReadonlyMap<number, ImportIssue> = new Map(),
): ExcludedLine[] {
  const forced = new Set(forceInclude);
  const issues = report.issues.filter(isExcluded);
  const listed = new Set(issues.map((i) => i.excelRow));
  for (const row of forced) {
    const issue = remembered.get(row);
    if (issue !== undefined && !listed.has(row)) issues.push(issue);
  }
  issues.sort((a, b) => a.excelRow - b.excelRow);
  return issues.map((issue) => ({
    issue,
    includable: issue.kind !== "excludedNoQty",
    included: forced.has(issue.excelRow),
  }));
}

/** The Lot checks the month would show once saved: no comparison month, at the pending base date. */
export function previewLotIssues(
  rows: StockRow[],
  baseDate: string,
  settings: Settings,
  lots: LotRecords,
): LotIssue[] {
  if (parseDate(baseDate) === null) return [];
  const evaluated: EvaluatedRow[] = evaluateRows({ rows, baseDate }, settings, lots);
  return detectIssues(evaluated, null, baseDate);
}

export interface CheckLine {
  label: string;
  detail: string;
}

const NOTED_IMPORT_KINDS = ["aboveHeader", "otherSheet"] as const;
const IMPORT_CHECK_ORDER = ["qtyText", "mergedDup", "manyDecimals", "aboveHeader", "otherSheet"] as const;

/** The lines of "반영 후 점검 보고에 표시될 항목"; empty means "특이사항 없음". */
export function checkLines(lotIssues: LotIssue[], report: ImportReport): CheckLine[] {
  const lines: CheckLine[] = [];
  for (const [kind, issues] of groupIssuesByKind(lotIssues)) {
    lines.push({ label: lotIssueKindInfo(kind).label, detail: `${issues.length}건` });
  }
  for (const kind of IMPORT_CHECK_ORDER) {
    const issues = report.issues.filter((i) => i.kind === kind);
    if (issues.length === 0) continue;
    const noted = (NOTED_IMPORT_KINDS as readonly string[]).includes(kind);
    lines.push({
      label: IMPORT_ISSUE_LABELS[kind],
      detail: noted ? issues.map((i) => i.note).join(" / ") : `${issues.length}건`,
    });
  }
  return lines;
}

// --- saving ----------------------------------------------------------------------------------------

export function buildSnapshot(upload: UploadView, extraction: Extraction, importedAt: string): StockSnapshot {
  return {
    month: upload.month,
    baseDate: upload.baseDate,
    fileName: upload.fileName,
    importedAt,
    hasAmount: extraction.hasAmount,
    hasItemCode: extraction.hasItemCode,
    hasUnit: extraction.hasUnit,
    rowCount: extraction.rows.length,
    totalQty: extraction.report.importedQty,
    rows: extraction.rows,
    importReport: extraction.report,
    edits: null,
  };
}

/**
 * Item names of the new rows that no other stored month has and that no item group covers; counted only
 * while item groups are in use at all.
 */
export function newUngroupedNames(
  rows: StockRow[],
  otherMonthsRows: StockRow[][],
  hasGroups: boolean,
  hasGroupEntry: (normalizedName: string) => boolean,
): number {
  if (!hasGroups) return 0;
  const seen = new Set<string>();
  for (const monthRows of otherMonthsRows) for (const r of monthRows) seen.add(normalizeItemName(r.itemName));
  const fresh = new Set<string>();
  for (const r of rows) {
    const key = normalizeItemName(r.itemName);
    if (key === "" || seen.has(key) || hasGroupEntry(key)) continue;
    fresh.add(key);
  }
  return fresh.size;
}

/** Lot checks that need action plus the lines excluded for a missing or non-positive quantity. */
export function attentionCount(lotIssues: LotIssue[], report: ImportReport): number {
  const excluded = report.issues.filter(
    (i) => i.kind === "excludedNoQty" || i.kind === "excludedNonPositive",
  );
  return warnCount(lotIssues) + excluded.length;
}

export interface SaveOutcome {
  text: string;
  kind: "ok" | "info";
  /** Go to the inspection report (true) or to the dashboard. */
  toCheck: boolean;
}

export function saveOutcome(
  month: string,
  rowCount: number,
  attention: number,
  report: ImportReport,
): SaveOutcome {
  const head = `${monthLabel(month)} 재고 ${rowCount.toLocaleString("ko-KR")}건을 저장했습니다.`;
  const reportable = attention > 0 || report.issues.length > 0;
  if (attention > 0)
    return { text: `${head} 확인 필요 ${attention}건 → 점검 보고`, kind: "info", toCheck: true };
  if (reportable) return { text: `${head} 처리 내역은 점검 보고에서 확인하세요.`, kind: "ok", toCheck: true };
  return { text: head, kind: "ok", toCheck: false };
}

export function replaceNotice(
  month: string,
  stored: { fileName: string; rowCount: number },
  edits: number,
): string {
  const base = `⚠ ${monthLabel(month)} 데이터(${stored.fileName}, ${stored.rowCount}행)가 이미 있어 저장하면 교체됩니다.`;
  return edits > 0 ? `${base} 이 월에서 직접 수정한 ${edits}개 행의 수정 내용도 초기화됩니다.` : base;
}

export function replaceQuestion(month: string, edits: number): string {
  const text = `${monthLabel(month)} 데이터가 이미 있습니다. 새 파일로 교체할까요?\n(처리 계획/메모 이력은 Lot 기준으로 그대로 유지됩니다)`;
  return edits > 0 ? `${text}\n\n⚠ 이 월에서 직접 수정한 ${edits}개 행의 수정 내용은 초기화됩니다.` : text;
}
