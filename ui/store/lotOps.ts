import {
  newId,
  nowIso,
  type BulkBatch,
  type HistoryEntry,
  type HistoryKind,
  type LotRecord,
  type LotStore,
  type Settings,
} from "../core";
import type { BulkLine, LotRow, PlanAssignment } from "./types";

// Pure changes of the Lot store. Each returns the same store object when nothing changed, so the caller
// can skip the write.

export const MAX_BULK_BATCHES = 10;
export const NOTHING_TO_UNDO = "되돌릴 기록이 없습니다.";

type Names = Pick<Settings, "statuses" | "reasons">;

export function statusName(settings: Pick<Settings, "statuses">, id: string | null | undefined): string {
  if (id === null || id === undefined) return "미지정";
  return settings.statuses.find((s) => s.id === id)?.name ?? "미지정";
}

export function reasonName(settings: Pick<Settings, "reasons">, id: string | null | undefined): string {
  if (id === null || id === undefined) return "없음";
  return settings.reasons.find((r) => r.id === id)?.name ?? "없음";
}

/** "일괄 입력", with " (3월)" when a month is being viewed. */
export function bulkPrefix(month: string | null): string {
  return month === null ? "일괄 입력" : `일괄 입력 (${Number(month.slice(5, 7))}월)`;
}

function newRecord(key: string, row: { itemName: string; lot: string }): LotRecord {
  return { key, itemName: row.itemName, lot: row.lot, status: null, updatedAt: "" };
}

function entry(
  key: string,
  kind: HistoryKind,
  content: string,
  month: string | null,
  extra: Partial<HistoryEntry> = {},
): HistoryEntry {
  return { id: newId("h"), key, kind, content, month, createdAt: nowIso(), ...extra };
}

/** Distinct Lots of the rows, in order of first occurrence. */
function distinctLots<R extends LotRow>(rows: readonly R[]): R[] {
  const seen = new Set<string>();
  return rows.filter((r) => (seen.has(r.lotKey) ? false : (seen.add(r.lotKey), true)));
}

/** Sets one field of every distinct Lot of the rows, with a history entry for each Lot that changed. */
function changeLotField(
  lots: LotStore,
  rows: readonly LotRow[],
  field: "status" | "reason",
  value: string | null,
  month: string | null,
  describe: (old: string | null) => { content: string; extra?: Partial<HistoryEntry> },
): LotStore {
  const now = nowIso();
  const meta = { ...lots.meta };
  const added: HistoryEntry[] = [];
  for (const row of distinctLots(rows)) {
    const record = meta[row.lotKey];
    const old = record?.[field] ?? null;
    if (old === value) continue;
    meta[row.lotKey] = { ...(record ?? newRecord(row.lotKey, row)), [field]: value, updatedAt: now };
    const { content, extra } = describe(old);
    added.push(entry(row.lotKey, "status", content, month, extra));
  }
  if (added.length === 0) return lots;
  return { ...lots, meta, history: [...lots.history, ...added] };
}

export function setLotStatus(
  lots: LotStore,
  rows: readonly LotRow[],
  status: string | null,
  settings: Names,
  month: string | null,
): LotStore {
  return changeLotField(lots, rows, "status", status, month, (old) => ({
    content: `처리 계획 변경: ${statusName(settings, old)} → ${statusName(settings, status)}`,
    extra: { statusFrom: old, statusTo: status },
  }));
}

export function setLotReason(
  lots: LotStore,
  rows: readonly LotRow[],
  reason: string | null,
  settings: Names,
  month: string | null,
): LotStore {
  return changeLotField(lots, rows, "reason", reason, month, (old) => ({
    content: `사유 변경: ${reasonName(settings, old)} → ${reasonName(settings, reason)}`,
  }));
}

export function applyBulkLines(
  lots: LotStore,
  lines: readonly BulkLine[],
  settings: Names,
  month: string | null,
): { lots: LotStore; batchId: string | null } {
  const prefix = bulkPrefix(month);
  const batchId = newId("bulk");
  const now = nowIso();
  const meta = { ...lots.meta };
  const before: Record<string, LotRecord | null> = {};
  const added: HistoryEntry[] = [];
  let count = 0;
  for (const line of lines) {
    if (line.result !== "apply") continue;
    const key = line.key;
    if (!Object.prototype.hasOwnProperty.call(before, key)) {
      before[key] = lots.meta[key] === undefined ? null : { ...lots.meta[key] };
    }
    const record: LotRecord = { ...(meta[key] ?? newRecord(key, line)), updatedAt: now };
    if (line.newStatus !== undefined) {
      const old = record.status ?? null;
      record.status = line.newStatus;
      added.push(
        entry(
          key,
          "status",
          `${prefix} 처리 계획 변경: ${statusName(settings, old)} → ${statusName(settings, line.newStatus)}`,
          month,
          { statusFrom: old, statusTo: line.newStatus, batch: batchId },
        ),
      );
    }
    if (line.newReason !== undefined) {
      const old = record.reason ?? null;
      record.reason = line.newReason;
      added.push(
        entry(
          key,
          "status",
          `${prefix} 사유 변경: ${reasonName(settings, old)} → ${reasonName(settings, line.newReason)}`,
          month,
          { batch: batchId },
        ),
      );
    }
    for (const field of ASSIGNMENT_FIELDS) {
      const value = line[field === "owner" ? "newOwner" : "newDueDate"];
      if (value === undefined) continue;
      const content = assignmentChangeText(field, record[field] ?? null, value);
      record[field] = value;
      added.push(entry(key, "status", `${prefix} ${content}`, month, { batch: batchId }));
    }
    if (line.memo !== undefined && line.memo.trim() !== "") {
      added.push(entry(key, "memo", line.memo, month, { batch: batchId }));
    }
    meta[key] = record;
    count++;
  }
  if (count === 0) return { lots, batchId: null };
  const batch: BulkBatch = { id: batchId, at: now, month, count, before };
  return {
    lots: {
      meta,
      history: [...lots.history, ...added],
      batches: [...lots.batches, batch].slice(-MAX_BULK_BATCHES),
    },
    batchId,
  };
}

/** Puts back the records as they were before the batch, even if they were changed again since. */
export function undoBulkBatch(lots: LotStore, batchId: string): LotStore {
  const batch = lots.batches.find((b) => b.id === batchId);
  if (batch === undefined) throw new Error(NOTHING_TO_UNDO);
  const meta = { ...lots.meta };
  for (const [key, record] of Object.entries(batch.before)) {
    if (record === null) delete meta[key];
    else meta[key] = { ...record };
  }
  return {
    meta,
    history: lots.history.filter((e) => e.batch !== batchId),
    batches: lots.batches.filter((b) => b.id !== batchId),
  };
}

export function addLotMemo(
  lots: LotStore,
  rows: readonly LotRow[],
  text: string,
  month: string | null,
): LotStore {
  const now = nowIso();
  const meta = { ...lots.meta };
  const added: HistoryEntry[] = [];
  for (const row of distinctLots(rows)) {
    if (meta[row.lotKey] === undefined) meta[row.lotKey] = { ...newRecord(row.lotKey, row), updatedAt: now };
    added.push(entry(row.lotKey, "memo", text, month));
  }
  return { ...lots, meta, history: [...lots.history, ...added] };
}

export function deleteLotHistory(lots: LotStore, entryId: string): LotStore {
  return { ...lots, history: lots.history.filter((e) => e.id !== entryId) };
}

export function setLotReceivedOverride(
  lots: LotStore,
  row: LotRow,
  date: string | null,
  month: string | null,
): LotStore {
  const now = nowIso();
  const record = lots.meta[row.lotKey] ?? newRecord(row.lotKey, row);
  const content = date === null ? "입고일 지정 해제 (Lot 번호 기준)" : `입고일 직접 지정: ${date}`;
  return {
    ...lots,
    meta: { ...lots.meta, [row.lotKey]: { ...record, receivedOverride: date, updatedAt: now } },
    history: [...lots.history, entry(row.lotKey, "date", content, month)],
  };
}

const ASSIGNMENT_FIELDS = ["owner", "dueDate"] as const;
type AssignmentField = (typeof ASSIGNMENT_FIELDS)[number];

/**
 * "담당 변경: 생산팀 → 구매팀" or "기한 변경: 없음 → 2025-04-30". Such entries are plan entries without a target
 * status, exactly like reason changes, so every version of the program keeps and shows them.
 */
export function assignmentChangeText(field: AssignmentField, from: string | null, to: string | null): string {
  const label = field === "owner" ? "담당" : "기한";
  return `${label} 변경: ${from ?? "없음"} → ${to ?? "없음"}`;
}

/** Sets the plan owner and due date the change names, with a history entry for each that changed. */
export function setLotPlanAssignment(
  lots: LotStore,
  row: LotRow,
  change: PlanAssignment,
  month: string | null,
): LotStore {
  const record: LotRecord = { ...(lots.meta[row.lotKey] ?? newRecord(row.lotKey, row)) };
  const added: HistoryEntry[] = [];
  for (const field of ASSIGNMENT_FIELDS) {
    const given = change[field];
    if (given === undefined) continue;
    const value = given === null || given.trim() === "" ? null : given.trim();
    const old = record[field] ?? null;
    if (value === old) continue;
    record[field] = value;
    added.push(entry(row.lotKey, "status", assignmentChangeText(field, old, value), month));
  }
  if (added.length === 0) return lots;
  record.updatedAt = nowIso();
  return {
    ...lots,
    meta: { ...lots.meta, [row.lotKey]: record },
    history: [...lots.history, ...added],
  };
}
