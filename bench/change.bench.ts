// Times the change page's analysis on generated month pairs: `npx tsx bench/change.bench.ts` (or `make bench`).
// Every keystroke in the page's search box, every status or group filter and every measure change re-runs
// it over both months, so it has to stay well under a frame budget a user notices.
// Figures are medians of warm runs (CPU time of this process); the targets are printed beside them.
import {
  DEFAULT_SETTINGS,
  evaluateRows,
  pairByLot,
  planStatusOf,
  sortBuckets,
  type EvaluatedRow,
  type LotRecords,
  type Measure,
  type StockRow,
} from "../ui/core";
import {
  analysePairs,
  filterChangePairs,
  type ChangeFilters,
  buildCards,
  buildSummaryTable,
  buildTransferCard,
  changeWorkbookTables,
  type ChangeContext,
} from "../ui/change";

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

/** Lot number whose receipt date lies `age` months before March 2025. */
function lotNumber(age: number, day: number, n: number): string {
  const total = 2025 * 12 + 2 - age;
  const y = Math.floor(total / 12) % 100;
  const m = (total % 12) + 1;
  return `${String(y).padStart(2, "0")}${String(m).padStart(2, "0")}${String(day).padStart(2, "0")}-${n}`;
}

/**
 * About `size` lines per month over three warehouses, some 30 % long-term: a tenth of the Lots new, a tenth
 * gone, a third with a changed quantity and a few per cent moved to another warehouse.
 */
function generate(size: number, seed: number): { prev: StockRow[]; cur: StockRow[]; lots: LotRecords } {
  const rnd = seeded(seed);
  const items = Array.from({ length: Math.max(50, Math.round(size / 40)) }, (_, i) => `원료-${i}`);
  const prev: StockRow[] = [];
  const cur: StockRow[] = [];
  const lots: LotRecords = {};
  for (let n = 0; cur.length < size; n++) {
    const itemName = items[Math.floor(rnd() * items.length)];
    const age = rnd() < 0.7 ? Math.floor(rnd() * 6) : 7 + Math.floor(rnd() * 36);
    const lot = lotNumber(age, 1 + Math.floor(rnd() * 28), n);
    const spread = rnd() < 0.6 ? 1 : rnd() < 0.7 ? 2 : 3;
    const first = Math.floor(rnd() * 3);
    const fate = rnd();
    const moved = rnd() < 0.04;
    for (let w = 0; w < spread; w++) {
      const qty = Math.round(rnd() * 2_000_000) / 1000;
      const line = { itemName, lot, warehouse: WAREHOUSES[(first + w) % 3], uid: "" };
      const amount = Math.round(qty * 3200);
      if (fate >= 0.1) prev.push({ ...line, qty, amount });
      if (fate < 0.1 || fate >= 0.2) {
        const q = fate < 0.6 ? qty : Math.max(0, qty - Math.round(rnd() * 500));
        const warehouse = moved ? WAREHOUSES[(first + w + 1) % 3] : line.warehouse;
        cur.push({ ...line, warehouse, qty: q, amount: Math.round(q * 3200) });
      }
    }
    if (rnd() < 0.1) {
      const key = `${itemName}\u241F${lot}`;
      lots[key] = { key, itemName, lot, status: ["use", "review", "scrap"][n % 3], updatedAt: "" };
    }
  }
  const uids = (list: StockRow[]) => list.map((r, i) => ({ ...r, uid: `o${i}` }));
  return { prev: uids(prev), cur: uids(cur), lots };
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

/** Median CPU time of warm runs; on a shared machine wall time also counts waiting for a core. */
function time(runs: number, fn: () => unknown): { cpu: number; wall: number } {
  for (let i = 0; i < 3; i++) fn();
  const cpu: number[] = [];
  const wall: number[] = [];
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
function show(label: string, t: { cpu: number; wall: number }, target?: number): void {
  const ok = target === undefined || t.cpu < target;
  allOk = allOk && ok;
  const goal = target === undefined ? "" : `   target < ${target} ms: ${ok ? "ok" : "SLOW"}`;
  console.log(
    `  ${label.padEnd(44)} cpu ${t.cpu.toFixed(1).padStart(7)} ms  wall ${t.wall.toFixed(1).padStart(7)} ms${goal}`,
  );
}

const sortedBuckets = sortBuckets(DEFAULT_SETTINGS.buckets);
const groupOf = (name: string) => ({ g1: `군${name.length % 5}`, g2: "" });

type Pairs = ReturnType<typeof pairByLot>;

/**
 * What the page recomputes when the search text or a filter changes: filter, analysis, cards, summary. The
 * pairs of the whole months are made once per choice of months and reused.
 */
function pageAnalysis(
  all: Pairs,
  cur: EvaluatedRow[],
  prev: EvaluatedRow[],
  f: ChangeFilters,
  ctx: ChangeContext,
) {
  const a = analysePairs(filterChangePairs(all, cur, prev, f, planStatusOf(ctx.lots)), ctx.showCodes);
  buildCards(a, ctx);
  buildTransferCard(a, ctx);
  buildSummaryTable(a, "item", ctx);
  return a;
}

for (const size of [20_000, 200_000]) {
  const m = generate(size, size);
  const cur = evaluateRows({ rows: m.cur, baseDate: "2025-03-31" }, DEFAULT_SETTINGS, m.lots, groupOf);
  const prev = evaluateRows({ rows: m.prev, baseDate: "2025-02-28" }, DEFAULT_SETTINGS, m.lots, groupOf);
  const ctx = (measure: Measure): ChangeContext => ({
    measure,
    unit: "kg",
    decimals: 2,
    showCodes: false,
    sortedBuckets,
    statuses: DEFAULT_SETTINGS.statuses,
    lots: m.lots,
    curMonth: "2025-03",
    cmpMonth: "2025-02",
  });
  const all = pairByLot(cur, prev);
  const none: ChangeFilters = { q: "", groups: [], statuses: [] };
  const a = pageAnalysis(all, cur, prev, none, ctx("qty"));
  const longTerm = cur.filter((r) => r.bucketIndex > 0).length / cur.length;
  console.log(
    `${size.toLocaleString("en-US")} rows: ${cur.length} current / ${prev.length} comparison lines, ` +
      `${(longTerm * 100).toFixed(0)}% long-term, ${a.items.length} items, ${a.transfers.length} transfers`,
  );
  const runs = size > 50_000 ? 7 : 21;
  const target = size > 50_000 ? undefined : 100;
  const run = (f: ChangeFilters, measure: Measure = "qty") =>
    time(runs, () => pageAnalysis(all, cur, prev, f, ctx(measure)));
  show("filter change: none, qty", run(none), target);
  show("filter change: none, amount", run(none, "amount"), target);
  show('filter change: search "원료-1"', run({ ...none, q: "원료-1" }), target);
  show("filter change: plan status", run({ ...none, statuses: ["__none__"] }), target);
  show(
    "month change: pairing + analysis",
    time(runs, () => pageAnalysis(pairByLot(cur, prev), cur, prev, none, ctx("qty"))),
  );
  show(
    "whole-page workbook tables (export only)",
    time(runs, () => changeWorkbookTables(a, "item", ctx("qty"))),
  );
}

console.log(allOk ? "all change targets met (by CPU time)" : "some change targets missed (by CPU time)");
