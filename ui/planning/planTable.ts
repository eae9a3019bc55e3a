import { makeLotKey, type LotRecords, type PlanStatus, type Reason } from "../core";
import { cellText, mapColumns, normalizeHeader } from "../import";
import { type Grid } from "../spreadsheet";
import type { BulkLine } from "../store";
import { readDueCell } from "./dueCell";

export const STATUS_ALIASES = [
  "처리계획",
  "계획",
  "상태",
  "사용가능여부",
  "사용여부",
  "처리",
  "처리구분",
  "결정",
  "판정",
  "status",
  "plan",
] as const;
export const REASON_ALIASES = ["사유", "원인", "이유", "reason"] as const;
export const MEMO_ALIASES = [
  "메모",
  "비고",
  "의견",
  "코멘트",
  "내용",
  "memo",
  "remark",
  "note",
  "comment",
] as const;

// "처리 담당" and "처리 기한" would otherwise be taken for the plan column through its alias "처리".
export const OWNER_ALIASES = [
  "담당",
  "담당자",
  "처리담당",
  "담당부서",
  "책임자",
  "owner",
  "assignee",
] as const;
export const DUE_ALIASES = [
  "기한",
  "처리기한",
  "완료기한",
  "마감일",
  "마감",
  "due",
  "duedate",
  "deadline",
] as const;

/** 0-based column per field, −1 for none. */
export interface PlanTableMapping {
  itemName: number;
  lot: number;
  status: number;
  reason: number;
  memo: number;
  owner: number;
  dueDate: number;
}

export type PlanField = keyof PlanTableMapping;

export const NO_PLAN_MAPPING: PlanTableMapping = {
  itemName: -1,
  lot: -1,
  status: -1,
  reason: -1,
  memo: -1,
  owner: -1,
  dueDate: -1,
};

export type BulkResult = BulkLine["result"];

export const RESULT_LABELS: Readonly<Record<BulkResult, string>> = {
  apply: "적용",
  same: "변경 없음",
  error: "확인 필요",
};

/** One evaluated line of a pasted plan table; `newStatus`/`newReason` are absent when they change nothing. */
export interface BulkPlanRow extends BulkLine {
  excelRow: number;
  curStatus: string | null;
  curReason: string | null;
  curOwner: string | null;
  curDueDate: string | null;
  memo: string;
  note: string;
}

export interface PlanTableOptions {
  keepEmptyPlan: boolean;
  addMemo: boolean;
  lastMemo: (lotKey: string) => string;
}

export function compactName(text: string): string {
  return text.replace(/\s+/g, "").toLowerCase();
}

/** Exact matches first, then containment (so "처리계획(안)" still finds the plan column). */
export function findAliasColumn(
  headerCells: readonly unknown[],
  aliases: readonly string[],
  used: ReadonlySet<number>,
  containment = true,
): number {
  const cells = Array.from(headerCells, normalizeHeader);
  for (const alias of aliases) {
    const col = cells.findIndex((c, i) => c === alias && !used.has(i));
    if (col >= 0) return col;
  }
  if (!containment) return -1;
  for (const alias of aliases) {
    const col = cells.findIndex((c, i) => c !== "" && c.includes(alias) && !used.has(i));
    if (col >= 0) return col;
  }
  return -1;
}

function rowMapping(row: readonly unknown[]): { mapping: PlanTableMapping; score: number } {
  const { mapping: stock } = mapColumns(row);
  const used = new Set<number>();
  if (stock.itemName >= 0) used.add(stock.itemName);
  if (stock.lot >= 0) used.add(stock.lot);
  const find = (aliases: readonly string[], containment = true) => {
    const col = findAliasColumn(row, aliases, used, containment);
    if (col >= 0) used.add(col);
    return col;
  };
  // Owner and due-date titles of their own are set aside first; the others may still find them by containment.
  let owner = find(OWNER_ALIASES, false);
  let dueDate = find(DUE_ALIASES, false);
  const status = find(STATUS_ALIASES);
  const reason = find(REASON_ALIASES);
  const memo = find(MEMO_ALIASES);
  if (owner < 0) owner = find(OWNER_ALIASES);
  if (dueDate < 0) dueDate = find(DUE_ALIASES);
  const mapping = { itemName: stock.itemName, lot: stock.lot, status, reason, memo, owner, dueDate };
  const found = (c: number) => (c >= 0 ? 1 : 0);
  const score =
    2 * (found(mapping.itemName) + found(mapping.lot) + found(status)) +
    found(reason) +
    found(memo) +
    found(owner) +
    found(dueDate);
  return { mapping, score };
}

/** The best-scoring of the first 20 rows; the earlier row wins a tie. */
export function detectPlanHeader(grid: Grid): { headerRow: number; mapping: PlanTableMapping } {
  let best = { headerRow: 0, mapping: NO_PLAN_MAPPING, score: 0 };
  const end = Math.min(grid.length, 20);
  for (let r = 0; r < end; r++) {
    const { mapping, score } = rowMapping(grid[r]);
    if (score > best.score) best = { headerRow: r, mapping, score };
  }
  return { headerRow: best.headerRow, mapping: best.mapping };
}

export function mappingUsable(m: PlanTableMapping): boolean {
  const anyField = m.status >= 0 || m.reason >= 0 || m.memo >= 0 || m.owner >= 0 || m.dueDate >= 0;
  return m.itemName >= 0 && m.lot >= 0 && anyField;
}

function nameLookup(entries: readonly { id: string; name: string }[]): Map<string, string> {
  // Later entries overwrite earlier ones, so of two names that compact alike the later wins.
  return new Map(entries.map((e) => [compactName(e.name), e.id]));
}

const NO_PLAN_TEXT = compactName("미지정");

export interface PlanTableContext {
  lotKeys: ReadonlySet<string>;
  records: LotRecords;
  statuses: readonly PlanStatus[];
  reasons: readonly Reason[];
}

/** Evaluates every non-blank line below the header against the month's Lots and their records. */
export function evaluatePlanTable(
  grid: Grid,
  headerRow: number,
  mapping: PlanTableMapping,
  ctx: PlanTableContext,
  options: PlanTableOptions,
): BulkPlanRow[] {
  const statusIds = nameLookup(ctx.statuses);
  const reasonIds = nameLookup(ctx.reasons);
  const read = (row: readonly unknown[], col: number) => (col >= 0 ? cellText(row[col]) : "");
  const lines: BulkPlanRow[] = [];
  const recorded = new Map<string, BulkPlanRow>();

  for (let r = headerRow + 1; r < grid.length; r++) {
    const row = grid[r];
    if (row.every((c) => cellText(c) === "")) continue;
    const itemName = read(row, mapping.itemName);
    const lot = read(row, mapping.lot);
    const planText = read(row, mapping.status);
    const reasonText = read(row, mapping.reason);
    let memo = options.addMemo ? read(row, mapping.memo) : "";
    const key = makeLotKey(itemName, lot);
    let note = "";
    if (memo !== "" && memo.trim() === options.lastMemo(key).trim()) {
      memo = "";
      note = "같은 메모가 이미 있어 메모는 추가하지 않음";
    }
    const record = ctx.records[key];
    const line: BulkPlanRow = {
      excelRow: r + 1,
      itemName,
      lot,
      key,
      result: "same",
      curStatus: record?.status ?? null,
      curReason: record?.reason ?? null,
      curOwner: record?.owner ?? null,
      curDueDate: record?.dueDate ?? null,
      memo,
      note,
    };
    const errors: string[] = [];
    if (lot === "") errors.push("Lot이 비어 있음");
    else if (!ctx.lotKeys.has(key)) errors.push("이 달 데이터에 없는 품명·Lot");

    let newStatus: string | null | undefined;
    if (planText !== "") {
      const compact = compactName(planText);
      if (compact === NO_PLAN_TEXT) newStatus = null;
      else if (statusIds.has(compact)) newStatus = statusIds.get(compact);
      else errors.push(`'${planText}'는 처리 계획 목록에 없음 → 설정에 추가하거나 셀을 고쳐 주세요`);
    } else if (!options.keepEmptyPlan) newStatus = null;

    let newReason: string | undefined;
    if (reasonText !== "") {
      newReason = reasonIds.get(compactName(reasonText));
      if (newReason === undefined)
        errors.push(`'${reasonText}'는 사유 목록에 없음 → 설정에 추가하거나 셀을 고쳐 주세요`);
    }

    // Like the reason, an empty owner or due-date cell leaves the Lot's value alone.
    const owner = read(row, mapping.owner);
    const due = mapping.dueDate >= 0 ? readDueCell(row[mapping.dueDate]) : null;
    if (due !== null && "error" in due) errors.push(due.error);

    if (errors.length > 0) {
      line.result = "error";
      line.note = errors.join(" / ");
    } else {
      const planChanges = newStatus !== undefined && newStatus !== line.curStatus;
      const reasonChanges = newReason !== undefined && newReason !== line.curReason;
      const ownerChanges = owner !== "" && owner !== line.curOwner;
      const dueChanges = due !== null && "date" in due && due.date !== line.curDueDate;
      if (planChanges) line.newStatus = newStatus;
      if (reasonChanges) line.newReason = newReason;
      if (ownerChanges) line.newOwner = owner;
      if (dueChanges) line.newDueDate = due.date;
      if (planChanges || reasonChanges || ownerChanges || dueChanges || memo !== "") line.result = "apply";
      const earlier = recorded.get(key);
      if (earlier) {
        earlier.result = "same";
        delete earlier.newStatus;
        delete earlier.newReason;
        delete earlier.newOwner;
        delete earlier.newDueDate;
        earlier.memo = "";
        earlier.note = `아래 ${line.excelRow}행에 같은 Lot이 있어 그 행을 적용`;
      }
      recorded.set(key, line);
    }
    lines.push(line);
  }
  return lines;
}

export function countResults(lines: readonly BulkPlanRow[]): Record<BulkResult, number> {
  const counts = { apply: 0, same: 0, error: 0 };
  for (const l of lines) counts[l.result]++;
  return counts;
}
