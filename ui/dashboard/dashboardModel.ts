import {
  bucketName,
  compareKo,
  countLots,
  FLOW_SHEET_KINDS,
  longTermRatio,
  monthLabel,
  NONE_ID,
  relativeChange,
  shortMonthLabel,
  statusBreakdown,
  tallyByBucket,
  tallyValue,
  addToTally,
  newTally,
  type Bucket,
  type EvaluatedRow,
  type FlowKind,
  type FlowSummary,
  type LotActions,
  type Measure,
  type PlanStatus,
  type StatusAt,
  type StatusBreakdownEntry,
  type Tally,
} from "../core";
import { cardValue, currentShare, planCheckText } from "../planning";
import { formatNumber, signedTerm } from "../spreadsheet";
import { shownTallyValue } from "../tables";
import { MINUS, oneDecimal, type Direction, type MeasureDisplay } from "./dashboardFormat";

const ZERO = 1e-9;

export interface HeadlineFigures {
  totalNow: number;
  totalThen: number | null;
  longNow: number;
  longThen: number | null;
  ratioNow: number;
  ratioThen: number | null;
}

/**
 * The figure of each bucket in the measure, in order of first occurrence, as its tally would give it. Only a
 * Lot count needs the rows' Lots tallied; quantities and amounts are summed as they are, in the same order.
 */
function bucketValues(rows: readonly EvaluatedRow[], measure: Measure): Map<number, number> {
  const out = new Map<number, number>();
  if (measure === "count") {
    for (const [index, tally] of tallyByBucket(rows)) out.set(index, tally.count);
    return out;
  }
  for (const r of rows) out.set(r.bucketIndex, (out.get(r.bucketIndex) ?? 0) + measureOf(r, measure));
  return out;
}

function measureOf(row: EvaluatedRow, measure: "qty" | "amount"): number {
  return (measure === "amount" ? row.amount : row.qty) ?? 0;
}

function bucketSums(rows: readonly EvaluatedRow[], measure: Measure): { total: number; long: number } {
  let total = 0;
  let long = 0;
  for (const [index, v] of bucketValues(rows, measure)) {
    total += v;
    if (index > 0) long += v;
  }
  return { total, long };
}

/** Total and long-term stock in the measure, and the long-term ratio by quantity, now and then. */
export function headlineFigures(
  curRows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[] | null,
  measure: Measure,
): HeadlineFigures {
  const now = bucketSums(curRows, measure);
  const then = cmpRows === null ? null : bucketSums(cmpRows, measure);
  return {
    totalNow: now.total,
    totalThen: then?.total ?? null,
    longNow: now.long,
    longThen: then?.long ?? null,
    ratioNow: longTermRatio(curRows),
    ratioThen: cmpRows === null ? null : longTermRatio(cmpRows),
  };
}

// ---------------------------------------------------------------------------------------------
// Long-term flow strip

export interface FlowTerm {
  kind: FlowKind;
  sign: "" | "+" | "−" | "=";
  label: string;
  value: number;
  /** The change page's tab the term opens. */
  tab: string;
  disabled: boolean;
  tone: Direction | null;
}

export interface FlowStrip {
  terms: FlowTerm[];
  increaseLeftOut: boolean;
  /** The long-term change shown on the last term, when it is not zero. */
  change: { dir: Direction; amount: string; relative: string } | null;
  transfers: number;
}

const FLOW_TERM_SPECS: { kind: FlowKind; sign: FlowTerm["sign"]; label: string }[] = [
  { kind: "newIn", sign: "+", label: "신규 장기 진입" },
  { kind: "increase", sign: "+", label: "기존 Lot 증가" },
  { kind: "decrease", sign: MINUS, label: "수량 감소" },
  { kind: "gone", sign: MINUS, label: "소진" },
];

export function flowStrip(
  flow: FlowSummary,
  cmpMonth: string,
  curMonth: string,
  d: MeasureDisplay,
): FlowStrip {
  const value = (kind: FlowKind) => shownTallyValue(flow[kind], d.measure, d.unit);
  const term = (kind: FlowKind, sign: FlowTerm["sign"], label: string): FlowTerm => {
    const v = value(kind);
    const sheet = (FLOW_SHEET_KINDS as readonly string[]).includes(kind);
    const term = sign === "+" || sign === MINUS ? signedTerm(sign, v) : { sign, value: v };
    let tone: Direction | null = null;
    if (sheet && Math.abs(v) >= ZERO) tone = term.sign === "+" ? "up" : "down";
    return {
      kind,
      sign: term.sign,
      label,
      value: term.value,
      tab: sheet ? kind : "summary",
      disabled: flow.lines[kind] === 0,
      tone,
    };
  };
  const increaseLeftOut = Math.abs(value("increase")) < ZERO;
  const terms = [
    term("prev", "", `${shortMonthLabel(cmpMonth)} 장기재고`),
    ...FLOW_TERM_SPECS.filter((s) => !(s.kind === "increase" && increaseLeftOut)).map((s) =>
      term(s.kind, s.sign, s.label),
    ),
    term("cur", "=", `${shortMonthLabel(curMonth)} 장기재고`),
  ];
  const delta = value("cur") - value("prev");
  let change: FlowStrip["change"] = null;
  if (Math.abs(delta) >= ZERO) {
    const rel = relativeChange(value("cur"), value("prev"));
    change = {
      dir: delta > 0 ? "up" : "down",
      amount: formatNumber(Math.abs(delta), d.decimals),
      relative: rel === null ? "" : ` (${rel >= 0 ? "+" : MINUS}${oneDecimal(Math.abs(rel) * 100)}%)`,
    };
  }
  return { terms, increaseLeftOut, change, transfers: flow.transfers };
}

// ---------------------------------------------------------------------------------------------
// To-do cards

export interface TodoCard {
  tag: string;
  title: string;
  uids: string[];
  lots: number;
  /** Quantity (in kilograms), amount or number of Lots of the card's rows, in the measure. */
  value: number;
  description: string;
  /** The card's figure waits for months still being read. */
  loading?: boolean;
}

/** A to-do card over its rows, counted in the measure. */
export function todoCard(
  text: Pick<TodoCard, "tag" | "title" | "description">,
  rows: readonly EvaluatedRow[],
  measure: Measure,
): TodoCard {
  return { ...text, uids: rows.map((r) => r.uid), lots: countLots(rows), value: cardValue(rows, measure) };
}

/** "1년 이상 진입 2건 · 2년 이상 진입 1건": Lots per target bucket, in order of first occurrence. */
export function nextMoveText(
  actions: Pick<LotActions, "nextMove">,
  sortedBuckets: readonly Bucket[],
): string {
  const byBucket = new Map<number, EvaluatedRow[]>();
  for (const move of actions.nextMove) {
    let rows = byBucket.get(move.toBucket);
    if (rows === undefined) byBucket.set(move.toBucket, (rows = []));
    rows.push(move.row);
  }
  if (byBucket.size === 0) return "기준일 + 1개월 기준";
  return [...byBucket]
    .map(([index, rows]) => `${bucketName(sortedBuckets, index)} 진입 ${countLots(rows)}건`)
    .join(" · ");
}

export function todoCards(
  actions: LotActions,
  statuses: readonly PlanStatus[],
  sortedBuckets: readonly Bucket[],
  cmpMonth: string | null,
  measure: Measure,
): TodoCard[] {
  const plans = statuses.length === 0 ? "처리" : statuses.map((s) => s.name).join("·");
  const since = cmpMonth === null ? null : monthLabel(cmpMonth);
  const card = (tag: string, title: string, rows: readonly EvaluatedRow[], description: string) =>
    todoCard({ tag, title, description }, rows, measure);
  return [
    card("계획 필요", "처리 계획 미지정", actions.undecided, `장기재고인데 ${plans} 계획이 아직 없음`),
    ...(["scrapPending", "useDelayed"] as const).map((kind) => {
      const { title, description } = planCheckText(kind, statuses, since);
      return card("이행 확인", title, actions[kind], description);
    }),
    card(
      "사전 조치",
      "다음 달 구간 진입",
      actions.nextMove.map((m) => m.row),
      nextMoveText(actions, sortedBuckets),
    ),
  ];
}

// ---------------------------------------------------------------------------------------------
// Top items and plan progress

export interface TopItem {
  name: string;
  value: number;
  /** Width of the bar in per cent of the largest value. */
  width: number;
  /** Change against the comparison month, when there is one worth showing. */
  change: { dir: Direction; amount: number } | null;
}

/** Long-term stock per item name in the measure; adding the rows of a key is its pivot's long-term tally. */
function longTermByItem(rows: readonly EvaluatedRow[], measure: Measure): Map<string, number> {
  if (measure !== "count") {
    const sums = new Map<string, number>();
    for (const r of rows)
      if (r.bucketIndex > 0) sums.set(r.itemName, (sums.get(r.itemName) ?? 0) + measureOf(r, measure));
    return sums;
  }
  const tallies = new Map<string, Tally>();
  for (const r of rows) {
    if (r.bucketIndex <= 0) continue;
    let t = tallies.get(r.itemName);
    if (t === undefined) tallies.set(r.itemName, (t = newTally()));
    addToTally(t, r);
  }
  const out = new Map<string, number>();
  for (const [name, t] of tallies) out.set(name, tallyValue(t, measure));
  return out;
}

export function topItems(
  curRows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[] | null,
  measure: Measure,
): TopItem[] {
  const cur = longTermByItem(curRows, measure);
  const cmp = cmpRows === null ? null : longTermByItem(cmpRows, measure);
  const items = [...cur]
    .map(([name, value]) => ({ name, value }))
    .filter((i) => i.value > 0)
    .sort((a, b) => b.value - a.value || compareKo(a.name, b.name))
    .slice(0, 5);
  const max = Math.max(ZERO, ...items.map((i) => i.value));
  return items.map(({ name, value }) => {
    let change: TopItem["change"] = null;
    if (cmp !== null) {
      const d = value - (cmp.get(name) ?? 0);
      if (Math.abs(d) >= ZERO) change = { dir: d > 0 ? "up" : "down", amount: Math.abs(d) };
    }
    return { name, value, width: (value / max) * 100, change };
  });
}

export interface PlanProgress {
  entries: StatusBreakdownEntry[];
  /** The no-plan share in whole per cent; null when there is no long-term stock. */
  undecidedShare: number | null;
}

/** The plan entries of the current long-term stock only: the dashboard draws the current bar alone. */
export function planProgress(
  curRows: readonly EvaluatedRow[],
  statusOf: StatusAt,
  statuses: readonly PlanStatus[],
  measure: Measure,
): PlanProgress {
  const entries = statusBreakdown(curRows, null, statusOf, null, statuses, measure);
  const none = entries.find((e) => e.id === NONE_ID);
  const sum = entries.reduce((s, e) => s + e.cur, 0);
  return { entries, undecidedShare: sum === 0 || none === undefined ? null : currentShare(entries, none) };
}
