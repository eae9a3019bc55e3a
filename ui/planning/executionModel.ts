import {
  DELETED_ENTRY,
  NONE_ID,
  countLots,
  statusName,
  type DisplayUnit,
  type EvaluatedRow,
  type LotActions,
  type LotPair,
  type Measure,
  type PlanStatus,
  type StatusAt,
} from "../core";
import { formatNumber, qtyInUnit } from "../spreadsheet";
import { measureUnitText, shownMeasureValue, TOTAL_ROW_ID, type ExportTable } from "../tables";

const TOLERANCE = 1e-6;

/** What became, by the current month, of the Lots under one plan of the comparison month. */
export interface PlanExecutionGroup {
  plan: string | null;
  rows: number;
  prevQty: number;
  curQty: number;
  /** Sum of the falls only; rises are not netted against it. */
  reduced: number;
  goneRows: number;
  reducedRows: number;
  unchangedRows: number;
  changedRows: number;
  unchangedUids: string[];
}

function newGroup(plan: string | null): PlanExecutionGroup {
  return {
    plan,
    rows: 0,
    prevQty: 0,
    curQty: 0,
    reduced: 0,
    goneRows: 0,
    reducedRows: 0,
    unchangedRows: 0,
    changedRows: 0,
    unchangedUids: [],
  };
}

/**
 * Groups the Lots of the comparison month by the plan they had then. New Lots are not judged; Lots
 * without plan count only when they were long-term then.
 */
export function planExecutionGroups(
  pairs: readonly LotPair[],
  planAtCmp: StatusAt,
  currentPlan: StatusAt,
  statuses: readonly PlanStatus[],
): PlanExecutionGroup[] {
  const groups = new Map<string | null, PlanExecutionGroup>();
  for (const pair of pairs) {
    if (pair.prev === null) continue;
    const plan = planAtCmp(pair.rowKey);
    if (plan === null && pair.prev.bucketIndex <= 0) continue;
    let g = groups.get(plan);
    if (!g) groups.set(plan, (g = newGroup(plan)));
    const prev = pair.prev.qty;
    const cur = pair.cur?.qty ?? 0;
    g.rows++;
    g.prevQty += prev;
    g.curQty += cur;
    if (pair.cur === null) g.goneRows++;
    else if (cur < prev - TOLERANCE) g.reducedRows++;
    else if (cur <= prev + TOLERANCE) {
      g.unchangedRows++;
      for (const r of pair.curRows) if (r.uid !== undefined) g.unchangedUids.push(r.uid);
    }
    if (prev > cur) g.reduced += prev - cur;
    if (currentPlan(pair.rowKey) !== plan) g.changedRows++;
  }
  const rank = new Map(statuses.map((s, i) => [s.id, i]));
  const rankOf = (plan: string | null) =>
    plan === null ? statuses.length + 1 : (rank.get(plan) ?? statuses.length);
  // A stable sort keeps groups of equal rank (deleted ids) in creation order.
  return [...groups.values()].sort((a, b) => rankOf(a.plan) - rankOf(b.plan));
}

const rate = (reduced: number, prevQty: number) => (prevQty === 0 ? 0 : reduced / prevQty);

export interface CheckTableInputs {
  groups: readonly PlanExecutionGroup[];
  statuses: readonly PlanStatus[];
  cmpLabel: string;
  curLabel: string;
  unit: DisplayUnit;
}

export function buildCheckTable({
  groups,
  statuses,
  cmpLabel,
  curLabel,
  unit,
}: CheckTableInputs): ExportTable {
  const cells = (name: string, g: Omit<PlanExecutionGroup, "plan" | "unchangedUids">) => ({
    plan: name,
    rows: g.rows,
    prev: qtyInUnit(g.prevQty, unit),
    cur: qtyInUnit(g.curQty, unit),
    delta: qtyInUnit(g.curQty - g.prevQty, unit),
    rate: rate(g.reduced, g.prevQty),
    gone: g.goneRows,
    reducedRows: g.reducedRows,
    unchanged: g.unchangedRows,
    changed: g.changedRows,
  });
  const sum = newGroup(null);
  for (const g of groups) {
    sum.rows += g.rows;
    sum.prevQty += g.prevQty;
    sum.curQty += g.curQty;
    sum.reduced += g.reduced;
    sum.goneRows += g.goneRows;
    sum.reducedRows += g.reducedRows;
    sum.unchangedRows += g.unchangedRows;
    sum.changedRows += g.changedRows;
  }
  return {
    title: "처리계획_이행점검",
    columns: [
      { key: "plan", label: `처리 계획 (${cmpLabel} 기준)`, kind: "text", width: 16 },
      { key: "rows", label: "Lot", kind: "number", width: 8 },
      { key: "prev", label: `${cmpLabel} 수량(${unit})`, kind: "number", width: 13 },
      { key: "cur", label: `${curLabel} 수량(${unit})`, kind: "number", width: 13 },
      { key: "delta", label: "증감", kind: "delta", width: 12 },
      { key: "rate", label: "감소율", kind: "percent", width: 9 },
      { key: "gone", label: "소진", kind: "number", width: 9 },
      { key: "reducedRows", label: "일부 감소", kind: "number", width: 11 },
      { key: "unchanged", label: "변화 없음", kind: "number", width: 11 },
      { key: "changed", label: "계획 변경", kind: "number", width: 11 },
    ],
    rows: groups.map((g) => {
      const name = statusName(statuses, g.plan, DELETED_ENTRY);
      return { id: g.plan ?? NONE_ID, cells: cells(name, g), drill: { uids: g.unchangedUids, name } };
    }),
    total: { id: TOTAL_ROW_ID, className: "total", cells: cells("합계", sum) },
  };
}

export interface TodoCard {
  id: "scrapPending" | "useDelayed" | "undecided" | "overdue";
  title: string;
  value: string;
  description: string;
  rows: readonly EvaluatedRow[];
}

export interface TodoInputs {
  actions: LotActions;
  statuses: readonly PlanStatus[];
  cmpLabel: string;
  measure: Measure;
  unit: DisplayUnit;
  decimals: number;
  /** Lots past their plan's due date (`overduePlans`) at the base date; adds their card when given. */
  overdue?: { rows: readonly EvaluatedRow[]; baseDate: string };
}

/** "기한이 기준일(2025-03-31)보다 이른데 아직 재고가 남아 있음". */
export function overdueDescription(baseDate: string): string {
  return `기한이 기준일(${baseDate})보다 이른데 아직 재고가 남아 있음`;
}

export const OVERDUE_TITLE = "처리 기한 지남";

/** A to-do card's figure: its rows' total in the measure, missing amounts counting 0. */
export function cardValue(rows: readonly EvaluatedRow[], measure: Measure): number {
  if (measure === "count") return countLots(rows);
  let sum = 0;
  for (const r of rows) sum += (measure === "qty" ? r.qty : r.amount) ?? 0;
  return sum;
}

const PLAN_CHECKS = {
  scrapPending: { plan: "scrap", title: "계획 · 재고 남음", outcome: "아직 재고가 남아 있음" },
  useDelayed: { plan: "use", title: "계획 · 감소 없음", outcome: "수량이 줄지 않음" },
} as const;

/** Title and description of a card of Lots whose `scrap` or `use` plan has not shown in the stock. */
export function planCheckText(
  kind: keyof typeof PLAN_CHECKS,
  statuses: readonly PlanStatus[],
  cmpLabel: string | null,
): { title: string; description: string } {
  const check = PLAN_CHECKS[kind];
  const plan = statusName(statuses, check.plan, DELETED_ENTRY);
  return {
    title: `${plan} ${check.title}`,
    description:
      cmpLabel === null
        ? "비교월이 있어야 확인 가능"
        : `${cmpLabel}부터 ${plan} 계획이었는데 ${check.outcome}`,
  };
}

/** The three cards of Lots that need action, counted in Lots. */
export function todoCards({
  actions,
  statuses,
  cmpLabel,
  measure,
  unit,
  decimals,
  overdue,
}: TodoInputs): TodoCard[] {
  const unitText = measureUnitText(measure, unit);
  const card = (id: TodoCard["id"], title: string, description: string): TodoCard => {
    const rows = id === "overdue" ? (overdue?.rows ?? []) : actions[id];
    const shown = shownMeasureValue(cardValue(rows, measure), measure, unit);
    const value = formatNumber(shown, measure === "count" ? 0 : decimals);
    return {
      id,
      title,
      value: `${formatNumber(countLots(rows), 0)}건 · ${value} ${unitText}`.trimEnd(),
      description,
      rows,
    };
  };
  return [
    ...(["scrapPending", "useDelayed"] as const).map((id) => {
      const { title, description } = planCheckText(id, statuses, cmpLabel);
      return card(id, title, description);
    }),
    card("undecided", "계획 미지정 장기 Lot", "장기재고인데 처리 계획이 아직 없음"),
    ...(overdue === undefined ? [] : [card("overdue", OVERDUE_TITLE, overdueDescription(overdue.baseDate))]),
  ];
}
