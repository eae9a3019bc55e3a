// Times months without movement and the average age: `npx tsx bench/movement.bench.ts` (or `make bench`).
// Figures are medians of warm runs (CPU time) on generated months, printed beside their targets.
import {
  DEFAULT_SETTINGS,
  evaluateRows,
  monthsWithoutMovement,
  sortBuckets,
  type EvaluatedRow,
  type StockRow,
} from "../ui/core";
import { TOTAL_ROW_ID, type ExportTable } from "../ui/tables";
import { withAverageAge } from "../ui/dashboard";
import { INITIAL_STATUS_FILTERS, buildStatusView } from "../ui/status";

const ROWS = 20_000;
const MONTHS = 24;
const WAREHOUSES = ["1공장 원료창고", "2공장 원료창고", "외부 위탁창고"];

function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const monthAt = (i: number) => {
  const total = 2023 * 12 + i;
  return `${Math.floor(total / 12)}-${String((total % 12) + 1).padStart(2, "0")}`;
};

/**
 * Month `i` (0 = 2023-01) of 20,000 stock lines: every month a tenth of the lines hold a new Lot received
 * that month, so 24 months hold about 66,000 Lots; a third of the Lots never move, the others lose a little
 * every few months, and about 2% have Lot numbers without a date.
 */
function monthRows(i: number): StockRow[] {
  const rows: StockRow[] = [];
  for (let n = 0; n < ROWS; n++) {
    const generation = Math.floor((i + (n % 10)) / 10);
    const rnd = random(n * 7919 + generation * 104729 + 1);
    const since = generation === 0 ? 0 : generation * 10 - (n % 10);
    const received = generation === 0 ? 2023 * 12 - 1 - Math.floor(rnd() * 48) : 2023 * 12 + since;
    const yy = String(Math.floor(received / 12) % 100).padStart(2, "0");
    const mm = String((received % 12) + 1).padStart(2, "0");
    const lot = rnd() < 0.02 ? `IMP-${n}-${generation}` : `${yy}${mm}01-${n}`;
    const still = n % 3 === 0;
    const moves = still ? 0 : Math.floor((i - since + (n % 5)) / 5);
    rows.push({
      itemName: `원료-${String(n % 900).padStart(4, "0")}`,
      lot,
      warehouse: WAREHOUSES[n % WAREHOUSES.length],
      qty: 1000 - moves * 10,
      uid: `o${n}`,
    });
  }
  return rows;
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

/** Median CPU time of warm runs: on a machine shared with other work, wall time stretches with its load. */
function time(runs: number, fn: () => unknown): number {
  fn();
  const cpu: number[] = [];
  for (let i = 0; i < runs; i++) {
    const c0 = process.cpuUsage();
    fn();
    const c = process.cpuUsage(c0);
    cpu.push((c.user + c.system) / 1000);
  }
  return median(cpu);
}

function report(label: string, ms: number, target: number | null): void {
  const goal = target === null ? "" : `   목표 < ${target} ms ${ms < target ? "✓" : "✗"}`;
  console.log(`  ${label.padEnd(76)} ${ms.toFixed(1).padStart(8)} ms${goal}`);
}

const months = Array.from({ length: MONTHS }, (_, i) => ({ month: monthAt(i), rows: monthRows(i) }));
const curMonth = months[MONTHS - 1].month;

console.log(`무변동 개월·평균 재고기간 (Node, CPU 시간 중앙값): 월 ${ROWS.toLocaleString("ko-KR")}행`);

report(
  `months without movement over ${MONTHS} stored months of ${ROWS.toLocaleString("en-US")} rows`,
  time(9, () => monthsWithoutMovement(months, curMonth)),
  150,
);

const groupOf = (name: string) => ({ g1: `군${name.charCodeAt(name.length - 1) % 12}`, g2: "" });
const evaluate = (i: number, baseDate: string): EvaluatedRow[] =>
  evaluateRows({ rows: months[i].rows, baseDate }, DEFAULT_SETTINGS, {}, groupOf);
const cur = evaluate(MONTHS - 1, `${curMonth}-28`);
const cmp = evaluate(MONTHS - 2, `${months[MONTHS - 2].month}-28`);
const inputs = {
  curRows: cur,
  cmpRows: cmp,
  sortedBuckets: sortBuckets(DEFAULT_SETTINGS.buckets),
  measure: "qty" as const,
  unit: "kg" as const,
  mode: "full" as const,
  showItemCode: false,
  statusOf: () => null,
};

// The three tables' keys as the status page forms them, over tables of just those rows.
const keyOfs: ((r: EvaluatedRow) => string)[] = [(r) => r.warehouse, (r) => r.g1 ?? "", (r) => r.itemName];
const bare = keyOfs.map((keyOf): ExportTable => {
  const keys = new Set<string>();
  for (const r of cur) keys.add(keyOf(r));
  for (const r of cmp) keys.add(keyOf(r));
  return {
    title: "",
    columns: [],
    rows: [...keys].map((id) => ({ id, cells: {} })),
    total: { id: TOTAL_ROW_ID, cells: {} },
  };
});
report(
  "weighted average age added to a status-page recompute",
  time(15, () => keyOfs.map((keyOf, i) => withAverageAge(bare[i], cur, cmp, keyOf, "full"))),
  5,
);
report(
  "  the whole recompute of the three status tables, for scale",
  time(9, () =>
    (["wh", "group", "item"] as const).map((tab) => buildStatusView(tab, inputs, INITIAL_STATUS_FILTERS)),
  ),
  null,
);
