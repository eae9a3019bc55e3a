// Times the plan page's models on generated months: `npx tsx bench/planning.bench.ts` (or `make bench`).
// Figures are medians of warm runs on this machine; the targets are printed beside them.
import {
  DEFAULT_SETTINGS,
  evaluateRows,
  lotActions,
  pairByLot,
  sortBuckets,
  type EvaluatedRow,
  type LotRecords,
  type StockRow,
} from "../ui/core";
import type { Grid } from "../ui/spreadsheet";
import {
  buildCheckTable,
  planExecutionGroups,
  todoCards,
  INITIAL_PLAN_FILTERS,
  buildItemPlanTable,
  planEntries,
  reasonEntries,
  type OverviewInputs,
  detectPlanHeader,
  evaluatePlanTable,
  requestFormTables,
  requestFormWorkbook,
} from "../ui/planning";

function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const WAREHOUSES = ["1공장 원료창고", "2공장 원료창고", "외부 위탁창고"];
const STATUSES = ["use", "review", "scrap", null, null];
const REASONS = ["quality", "demand", "overbuy", null];

/** Receipt date as YYMMDD, `age` months before March 2025. */
function lotDate(age: number, day: number): string {
  const total = 2025 * 12 + 2 - age;
  const y = Math.floor(total / 12);
  const m = (total % 12) + 1;
  return `${String(y % 100).padStart(2, "0")}${String(m).padStart(2, "0")}${String(day).padStart(2, "0")}`;
}

/** Two months of about `rows` lines, ~30% long-term, with plans and reasons on many Lots. */
function generate(rows: number) {
  const rnd = seeded(rows);
  const items = Array.from({ length: Math.round(rows / 40) }, (_, i) => `원료-${i % 7}호 ${i}`);
  const prev: StockRow[] = [];
  const cur: StockRow[] = [];
  const lots: LotRecords = {};
  for (let n = 0; cur.length < rows; n++) {
    const itemName = items[Math.floor(rnd() * items.length)];
    const age = rnd() < 0.58 ? Math.floor(rnd() * 6) : 7 + Math.floor(rnd() * 36);
    const lot = `${lotDate(age, 1 + Math.floor(rnd() * 28))}-${n}`;
    const spread = rnd() < 0.7 ? 1 : 2;
    const fate = rnd();
    for (let w = 0; w < spread; w++) {
      const qty = Math.round(rnd() * 2_000_000) / 1000;
      const line = { itemName, lot, warehouse: WAREHOUSES[w], amount: Math.round(qty * 3200), uid: "" };
      if (fate < 0.1) cur.push({ ...line, qty });
      else if (fate < 0.2) prev.push({ ...line, qty });
      else {
        prev.push({ ...line, qty });
        cur.push({ ...line, qty: fate < 0.6 ? qty : Math.max(0, qty - Math.round(rnd() * 500)) });
      }
    }
    const key = `${itemName}\u241F${lot}`;
    lots[key] = {
      key,
      itemName,
      lot,
      status: STATUSES[n % STATUSES.length],
      reason: REASONS[n % REASONS.length],
      updatedAt: "",
    };
  }
  const uids = (list: StockRow[], p: string) => list.map((r, i) => ({ ...r, uid: `${p}${i}` }));
  return { prev: uids(prev, "p"), cur: uids(cur, "c"), lots };
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

/** Median CPU and wall time of warm runs; CPU time leaves out waiting for a core on a busy machine. */
function time(runs: number, fn: () => unknown): { cpu: number; wall: number } {
  for (let i = 0; i < 3; i++) fn();
  const wall: number[] = [];
  const cpu: number[] = [];
  for (let i = 0; i < runs; i++) {
    const c0 = process.cpuUsage();
    const t0 = performance.now();
    fn();
    wall.push(performance.now() - t0);
    const c = process.cpuUsage(c0);
    cpu.push((c.user + c.system) / 1000);
  }
  return { cpu: median(cpu), wall: median(wall) };
}

let allOk = true;
function show(label: string, t: { cpu: number; wall: number }, target: number): void {
  const ok = t.cpu < target;
  allOk &&= ok;
  const ms = (v: number) => `${v.toFixed(1).padStart(7)} ms`;
  console.log(
    `  ${label.padEnd(44)} cpu ${ms(t.cpu)}  wall ${ms(t.wall)}   target < ${target} ms: ${ok ? "ok" : "SLOW"}`,
  );
}

const settings = DEFAULT_SETTINGS;
const m = generate(20_000);
const noGroup = () => ({ g1: "", g2: "" });
const cur = evaluateRows({ rows: m.cur, baseDate: "2025-03-31" }, settings, m.lots, noGroup);
const prev = evaluateRows({ rows: m.prev, baseDate: "2025-02-28" }, settings, m.lots, noGroup);
const statusAt = (key: string) => m.lots[key]?.status ?? null;
const longLots = new Set(cur.filter((r) => r.bucketIndex > 0).map((r) => r.lotKey)).size;
console.log(
  `20,000-row months: ${cur.length} current / ${prev.length} comparison lines, ${longLots} long-term Lots`,
);

const overview: OverviewInputs = {
  curRows: cur,
  cmpRows: prev,
  statusAtCmp: statusAt,
  statuses: settings.statuses,
  reasons: settings.reasons,
  records: m.lots,
  measure: "qty",
  unit: "kg",
  showItemCode: false,
};
show(
  "overview (bars, item table, reasons)",
  time(31, () => {
    planEntries(overview, INITIAL_PLAN_FILTERS);
    buildItemPlanTable(overview, INITIAL_PLAN_FILTERS);
    reasonEntries(overview, INITIAL_PLAN_FILTERS);
  }),
  50,
);

// The check rides on two core functions; their share is shown so a miss can be placed.
const pairs = pairByLot(cur, prev);
show(
  "  of which pairByLot",
  time(31, () => pairByLot(cur, prev)),
  50,
);
show(
  "  of which lotActions",
  time(31, () =>
    lotActions(cur, prev, statusAt, statusAt, settings.buckets, settings.ageMethod, "2025-03-31"),
  ),
  50,
);
show(
  "  of which the plan groups and check table",
  time(31, () => {
    const groups = planExecutionGroups(pairs, statusAt, statusAt, settings.statuses);
    buildCheckTable({ groups, statuses: settings.statuses, cmpLabel: "2월", curLabel: "3월", unit: "kg" });
  }),
  50,
);
show(
  "execution check (groups, table, to-do cards)",
  time(31, () => {
    const groups = planExecutionGroups(pairByLot(cur, prev), statusAt, statusAt, settings.statuses);
    buildCheckTable({ groups, statuses: settings.statuses, cmpLabel: "2월", curLabel: "3월", unit: "kg" });
    const actions = lotActions(
      cur,
      prev,
      statusAt,
      statusAt,
      settings.buckets,
      settings.ageMethod,
      "2025-03-31",
    );
    todoCards({
      actions,
      statuses: settings.statuses,
      cmpLabel: "2월",
      measure: "qty",
      unit: "kg",
      decimals: 2,
    });
  }),
  50,
);

// A filled form of 6,000 Lots comes back: take the program's own form and fill a plan into most lines.
const sixThousand = pickLongLots(cur, 6_000);
const formInputs = {
  curRows: sixThousand,
  sortedBuckets: sortBuckets(settings.buckets),
  records: m.lots,
  statuses: settings.statuses,
  reasons: settings.reasons,
  unit: "kg" as const,
};
const [form] = requestFormTables(formInputs);
const grid: Grid = [
  form.columns.map((c) => c.label),
  ...form.rows.map((r, i) =>
    form.columns.map((c) => {
      if (c.key === "plan" && i % 3 !== 0) return ["사용", "검토", "폐기", "미지정"][i % 4];
      if (c.key === "memo" && i % 5 === 0) return "회신 메모";
      const v = r.cells[c.key];
      return v === null || v === undefined ? "" : v;
    }),
  ),
];
const { headerRow, mapping } = detectPlanHeader(grid);
const lotKeys = new Set(cur.map((r) => r.lotKey));
show(
  `evaluatePlanTable of ${(grid.length - 1).toLocaleString("en-US")} lines`,
  time(31, () =>
    evaluatePlanTable(
      grid,
      headerRow,
      mapping,
      { lotKeys, records: m.lots, statuses: settings.statuses, reasons: settings.reasons },
      { keepEmptyPlan: true, addMemo: true, lastMemo: () => "" },
    ),
  ),
  100,
);
show(
  `request form of ${form.rows.length.toLocaleString("en-US")} Lots written`,
  time(5, () => requestFormWorkbook(formInputs, 2)),
  1000,
);

/** The current rows of the first `n` long-term Lots, so the form has exactly `n` lines. */
function pickLongLots(rows: readonly EvaluatedRow[], n: number): EvaluatedRow[] {
  const keys = new Set<string>();
  const out: EvaluatedRow[] = [];
  for (const r of rows) {
    if (r.bucketIndex <= 0) continue;
    if (!keys.has(r.lotKey)) {
      if (keys.size === n) continue;
      keys.add(r.lotKey);
    }
    out.push(r);
  }
  return out;
}

console.log(allOk ? "all planning targets met (by CPU time)" : "some planning targets missed (by CPU time)");
