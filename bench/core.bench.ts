// Times the domain core on generated months: `npx tsx bench/core.bench.ts` (or `make bench`).
// Figures are medians of warm runs on this machine; the targets are printed beside them.
import {
  DEFAULT_SETTINGS,
  bucketMovements,
  evaluateRows,
  longTermFlows,
  pairByLot,
  pivotByBucket,
  stockOutlook,
  type EvaluatedRow,
  type LotRecords,
  type StockRow,
} from "../ui/core";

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
const BASE_DATE = "2025-03-31";
const PREV_BASE_DATE = "2025-02-28";

/** Receipt date as YYMMDD, `age` months before the base date. */
function lotDate(age: number, day: number): string {
  const total = 2025 * 12 + 2 - age;
  const y = Math.floor(total / 12);
  const m = (total % 12) + 1;
  return `${String(y % 100).padStart(2, "0")}${String(m).padStart(2, "0")}${String(day).padStart(2, "0")}`;
}

interface Months {
  prev: StockRow[];
  cur: StockRow[];
  lots: LotRecords;
}

/** About `rows` lines per month, ~30% long-term, Lots spread over three warehouses. */
function generate(rows: number, seed: number): Months {
  const rnd = seeded(seed);
  const items = Array.from({ length: Math.max(50, Math.round(rows / 40)) }, (_, i) => `원료-${i % 7}호 ${i}`);
  const prev: StockRow[] = [];
  const cur: StockRow[] = [];
  const lots: LotRecords = {};
  let n = 0;
  while (cur.length < rows) {
    const itemName = items[Math.floor(rnd() * items.length)];
    const age = rnd() < 0.7 ? Math.floor(rnd() * 6) : 7 + Math.floor(rnd() * 36);
    const lot = rnd() < 0.02 ? `IMP-${n}` : `${lotDate(age, 1 + Math.floor(rnd() * 28))}-${n}`;
    n++;
    const spread = rnd() < 0.6 ? 1 : rnd() < 0.7 ? 2 : 3;
    const first = Math.floor(rnd() * 3);
    const fate = rnd();
    for (let w = 0; w < spread; w++) {
      const warehouse = WAREHOUSES[(first + w) % 3];
      const qty = Math.round(rnd() * 2_000_000) / 1000;
      const line = { itemName, lot, warehouse, amount: Math.round(qty * 3200), uid: "" };
      if (fate < 0.1) cur.push({ ...line, qty });
      else if (fate < 0.2) prev.push({ ...line, qty });
      else {
        prev.push({ ...line, qty });
        cur.push({ ...line, qty: fate < 0.6 ? qty : Math.max(0, qty - Math.round(rnd() * 500)) });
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

interface Timing {
  wall: number;
  cpu: number;
  best: number;
}

/**
 * Median wall time and median CPU time of warm runs. On a machine shared with other work the wall
 * time includes waiting for a core; the CPU time of this single-threaded process does not.
 */
function time(runs: number, warmup: number, fn: () => unknown): Timing {
  for (let i = 0; i < warmup; i++) fn();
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
  return { wall: median(wall), cpu: median(cpu), best: Math.min(...wall) };
}

const ms = (v: number) => `${v.toFixed(1).padStart(7)} ms`;

function show(label: string, t: Timing, target?: number): boolean {
  const ok = target === undefined || t.cpu < target;
  const goal = target === undefined ? "" : `   target < ${target} ms: ${ok ? "ok" : "SLOW"}`;
  console.log(`  ${label.padEnd(46)} cpu ${ms(t.cpu)}  wall ${ms(t.wall)}  best wall ${ms(t.best)}${goal}`);
  return ok;
}

function copyRows(rows: readonly StockRow[]): StockRow[] {
  const out = new Array<StockRow>(rows.length);
  for (let i = 0; i < rows.length; i++) {
    const r = rows[i];
    out[i] = { itemName: r.itemName, lot: r.lot, warehouse: r.warehouse, qty: r.qty, uid: r.uid };
  }
  return out;
}

const groups = new Map<string, { g1: string; g2: string }>();
const groupOf = (name: string) => groups.get(name) ?? { g1: "", g2: "" };
const settings = DEFAULT_SETTINGS;
let allOk = true;

for (const size of [20_000, 200_000]) {
  const m = generate(size, size);
  for (const r of m.cur)
    if (!groups.has(r.itemName)) groups.set(r.itemName, { g1: `군${r.itemName.length % 5}`, g2: "" });
  const curSnap = { rows: m.cur, baseDate: BASE_DATE };
  const prevSnap = { rows: m.prev, baseDate: PREV_BASE_DATE };
  const runs = size > 50_000 ? 11 : 31;
  const ev = evaluateRows(curSnap, settings, m.lots, groupOf);
  const longTerm = ev.filter((r) => r.bucketIndex > 0).length / ev.length;
  console.log(
    `${size.toLocaleString("en-US")} rows: ${m.cur.length} current / ${m.prev.length} comparison lines, ` +
      `${(longTerm * 100).toFixed(0)}% long-term`,
  );

  // The least any evaluation can cost: one new object per row. Shows how busy the machine is.
  const tCopy = time(runs, 3, () => copyRows(m.cur));
  const tEval = time(runs, 3, () => evaluateRows(curSnap, settings, m.lots, groupOf));
  const tPivot = time(runs, 3, () => pivotByBucket(ev, (r: EvaluatedRow) => r.warehouse));
  const tBoth = time(runs, 3, () =>
    pivotByBucket(evaluateRows(curSnap, settings, m.lots, groupOf), (r: EvaluatedRow) => r.warehouse),
  );
  // Key texts of Lots and lines met before come from the session's dictionary; a month of new Lots
  // builds them, which is what its first evaluation after reading it costs.
  const unseen = Array.from({ length: size > 50_000 ? 3 : 5 }, (_, k) => ({
    rows: generate(size, size * 7 + k + 1).cur,
    baseDate: BASE_DATE,
  }));
  let next = 0;
  const tFirst = time(unseen.length, 0, () => evaluateRows(unseen[next++], settings, m.lots, groupOf));
  unseen.length = 0; // so that the months do not weigh on the collections of the figures below
  show("baseline: copy every row into a new object", tCopy);
  show("evaluateRows", tEval);
  show("evaluateRows of a month of Lots not met before", tFirst);
  show("pivotByBucket by warehouse", tPivot);
  allOk = show("evaluateRows + pivotByBucket", tBoth, size > 50_000 ? 150 : 16) && allOk;

  const prevEv = evaluateRows(prevSnap, settings, m.lots, groupOf);
  const tCompare = time(runs, 3, () => {
    const pairs = pairByLot(ev, prevEv);
    longTermFlows(pairs);
    bucketMovements(pairs);
  });
  const compareOk = show(
    "pairByLot + longTermFlows + bucketMovements",
    tCompare,
    size > 50_000 ? 400 : undefined,
  );
  allOk = compareOk && allOk;

  // Every planned Lot falls due within the outlook, so the switch has work on every month.
  const dueLots: LotRecords = {};
  Object.values(m.lots).forEach((r, i) => (dueLots[r.key] = { ...r, dueDate: `2025-0${5 + (i % 4)}-15` }));
  const tOutlook = time(runs, 3, () =>
    stockOutlook({
      rows: ev,
      curMonth: BASE_DATE.slice(0, 7),
      baseDate: BASE_DATE,
      buckets: settings.buckets,
      ageMethod: settings.ageMethod,
      duePlans: dueLots,
    }),
  );
  allOk = show("stockOutlook, due plans taken out", tOutlook, size > 50_000 ? undefined : 30) && allOk;
}

console.log(allOk ? "all core targets met (by CPU time)" : "some core targets missed (by CPU time)");
