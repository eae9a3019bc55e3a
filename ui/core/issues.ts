import { lotReceivedDate } from "./dates";
import { plainDecimal, decimal6 } from "./numbers";
import type {
  EvaluatedRow,
  HistoryEntry,
  LotIssue,
  LotIssueKind,
  LotIssueKindInfo,
  LotRecords,
} from "./types";

export const NO_LOT = "LOT없음";

/** Issue kinds in display order. */
export const LOT_ISSUE_KINDS: readonly LotIssueKindInfo[] = Object.freeze([
  {
    kind: "blankItem",
    label: "품명 빈칸",
    level: "warn",
    description: "품명이 비어 있습니다. (엑셀 셀 병합 등) 세부 리스트에서 품명을 입력하거나 삭제하세요.",
  },
  {
    kind: "noLot",
    label: "Lot 없음",
    level: "warn",
    description:
      "Lot이 비어 있어 'LOT없음'으로 반영했습니다. 입고일을 알 수 없어 '입고일 확인필요' 구간으로 분류됩니다.",
  },
  {
    kind: "lotFormat",
    label: "Lot 체계 다름",
    level: "warn",
    description:
      "Lot 앞 6자리가 날짜(YYMMDD)가 아니어서 입고일을 계산할 수 없습니다. Lot 상세에서 입고일을 직접 지정하거나 수정하세요.",
  },
  {
    kind: "futureLot",
    label: "입고일이 기준일 이후",
    level: "warn",
    description: "Lot 날짜가 재고 기준일보다 늦습니다. Lot 번호나 기준일을 확인하세요.",
  },
  {
    kind: "nonPositive",
    label: "수량 0 이하",
    level: "warn",
    description: "수량이 0 또는 마이너스입니다.",
  },
  {
    kind: "qtyIncrease",
    label: "기존 Lot 수량 증가",
    level: "info",
    description: "전월에도 있던 Lot의 수량이 늘었습니다. (반품·이동이면 정상, 아니면 데이터 확인)",
  },
] satisfies LotIssueKindInfo[]);

const KIND_INFO = new Map<LotIssueKind, LotIssueKindInfo>(LOT_ISSUE_KINDS.map((k) => [k.kind, k]));

export function lotIssueKindInfo(kind: LotIssueKind): LotIssueKindInfo {
  return KIND_INFO.get(kind) as LotIssueKindInfo;
}

const TOLERANCE = 1e-6;

function sumByLot(rows: readonly EvaluatedRow[]): Map<string, number> {
  const sums = new Map<string, number>();
  for (const r of rows) sums.set(r.lotKey, (sums.get(r.lotKey) ?? 0) + r.qty);
  return sums;
}

const kilograms = (kg: number) => kg;

function noted(issue: LotIssue): LotIssue {
  issue.note = issueNote(issue, kilograms);
  return issue;
}

/** An issue's text with its quantities passed through `shown`, which puts kilograms in the unit shown. */
export function issueNote(issue: LotIssue, shown: (kg: number) => number): string {
  if (issue.kind === "nonPositive") return `수량 ${plainDecimal(shown(issue.row.qty))}`;
  if (issue.kind === "qtyIncrease" && issue.lotQty !== undefined) {
    const { before, now } = issue.lotQty;
    return `전월 ${decimal6(shown(before))} → 당월 ${decimal6(shown(now))} (품명·Lot 합계)`;
  }
  return issue.note;
}

/** Data problems of the current month that distort the ageing, row by row. */
export function detectIssues(
  rows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[] | null | undefined,
  baseDate: string | null | undefined,
): LotIssue[] {
  const curSums = sumByLot(rows);
  const cmpSums = cmpRows ? sumByLot(cmpRows) : null;
  const reported = new Set<string>();
  const out: LotIssue[] = [];
  for (const row of rows) {
    if ((row.itemName ?? "").trim() === "") out.push({ kind: "blankItem", row, note: "품명 빈칸" });
    if (row.lot === NO_LOT) out.push({ kind: "noLot", row, note: "Lot 빈칸 → LOT없음" });
    else if (row.receivedDate == null && lotReceivedDate(row.lot) === null)
      out.push({ kind: "lotFormat", row, note: `Lot '${row.lot}' 날짜 해석 불가` });
    // Without a base date every date would compare as later; the month is then undated, not early.
    if (baseDate && row.receivedDate != null && row.receivedDate > baseDate)
      out.push({ kind: "futureLot", row, note: `입고일 ${row.receivedDate} > 기준일 ${baseDate}` });
    if (row.qty <= 0) out.push(noted({ kind: "nonPositive", row, note: "" }));
    if (cmpSums && !reported.has(row.lotKey)) {
      const before = cmpSums.get(row.lotKey);
      const now = curSums.get(row.lotKey) as number;
      if (before !== undefined && now - before > TOLERANCE) {
        reported.add(row.lotKey);
        out.push(noted({ kind: "qtyIncrease", row, note: "", lotQty: { before, now } }));
      }
    }
  }
  return out;
}

export function groupIssuesByKind(issues: readonly LotIssue[]): Map<LotIssueKind, LotIssue[]> {
  const out = new Map<LotIssueKind, LotIssue[]>();
  for (const issue of issues) {
    const list = out.get(issue.kind);
    if (list) list.push(issue);
    else out.set(issue.kind, [issue]);
  }
  return out;
}

export function warnCount(issues: readonly LotIssue[]): number {
  let n = 0;
  for (const issue of issues) if (KIND_INFO.get(issue.kind)?.level === "warn") n++;
  return n;
}

/** Each Lot's plan status now, read from its record; null for a Lot without record or plan. */
export function planStatusOf(records: LotRecords | null | undefined): (lotKey: string) => string | null {
  const meta = records ?? {};
  return (key) => (Object.prototype.hasOwnProperty.call(meta, key) ? (meta[key].status ?? null) : null);
}

/**
 * A Lot's plan status as it stood at a month, rebuilt from its plan changes. A removed plan is a
 * change to null, so entries are told apart by whether they carry `statusTo` at all.
 */
export function statusAtMonth(
  history: readonly HistoryEntry[],
  records: LotRecords | null | undefined,
  month: string | null | undefined,
): (lotKey: string) => string | null {
  const current = planStatusOf(records);
  if (!month) return current;

  const changes = new Map<string, HistoryEntry[]>();
  for (const h of history) {
    if (h.kind !== "status" || h.statusTo === undefined) continue;
    const list = changes.get(h.key);
    if (list) list.push(h);
    else changes.set(h.key, [h]);
  }
  const resolved = new Map<string, string | null>();
  for (const [key, list] of changes) {
    list.sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
    let kept: { value: string | null } | null = null;
    for (const h of list) if (h.month == null || h.month <= month) kept = { value: h.statusTo ?? null };
    resolved.set(key, kept ? kept.value : (list[0].statusFrom ?? null));
  }
  return (key) => (resolved.has(key) ? (resolved.get(key) as string | null) : current(key));
}
