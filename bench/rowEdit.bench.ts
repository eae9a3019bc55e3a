// Times manual row entry and the detail list's bulk actions on a month of 20,000 lines:
// `npx tsx bench/rowEdit.bench.ts` (or `make bench`). Figures are medians of warm runs; targets beside them,
// judged by the process's CPU time, since wall time on a shared machine also measures the neighbours.
import { cpus, loadavg } from "node:os";
import {
  DEFAULT_SETTINGS,
  deleteRowEdit,
  editStateOf,
  sortBuckets,
  type StockRow,
  type StockSnapshot,
} from "../ui/core";
import { EMPTY_FORM, checkRowForm, rowSuggestions } from "../ui/data";
import { AppStoreCore, memoryHistory, deleteRowsEdit } from "../ui/store";
import { createMemoryBridge, saveSnapshot, type MemoryBridge } from "../ui/storage";
import { selectionTargets, listDetail, type DetailInputs, EMPTY_FILTERS } from "../ui/detail";

const ROWS = 20_000;
const MONTH = "2025-03";

function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

/** 20,000 lines, about three warehouses per Lot, so a selection holds several lines of one Lot. */
function snapshot(): StockSnapshot {
  const next = random(7);
  const rows: StockRow[] = [];
  for (let i = 0; i < ROWS; i++) {
    const lotNo = Math.floor(i / 3);
    const mm = String(1 + (lotNo % 12)).padStart(2, "0");
    rows.push({
      itemName: `원료-${String(lotNo % 900).padStart(4, "0")} 가공용`,
      lot: `24${mm}${String(1 + (lotNo % 28)).padStart(2, "0")}-${lotNo}`,
      warehouse: `창고${String(1 + (i % 3) + Math.floor(next() * 3) * 3).padStart(2, "0")}`,
      qty: Math.round(next() * 500000) / 100,
      src: i + 2,
      uid: `o${i}`,
    });
  }
  return {
    month: MONTH,
    baseDate: `${MONTH}-31`,
    fileName: "재고.xlsx",
    importedAt: `${MONTH}-31T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    rows,
    importReport: null,
    edits: null,
  };
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

interface Timing {
  median: number;
  /** The least disturbed run: on a shared, busy machine the median also measures the neighbours. */
  best: number;
  /** Median CPU time of the process, which other load on a shared machine does not stretch. */
  cpu: number;
}

interface Sample {
  wall: number;
  cpu: number;
}

function timing(samples: Sample[]): Timing {
  const walls = samples.map((s) => s.wall);
  return { median: median(walls), best: Math.min(...walls), cpu: median(samples.map((s) => s.cpu)) };
}

async function sample(fn: () => unknown): Promise<Sample> {
  const start = performance.now();
  const cpuStart = process.cpuUsage();
  await fn();
  const cpu = process.cpuUsage(cpuStart);
  return { wall: performance.now() - start, cpu: (cpu.user + cpu.system) / 1000 };
}

/** `runs` timed calls after two warm-up calls. */
async function time(runs: number, fn: () => unknown): Promise<Timing> {
  const samples: Sample[] = [];
  for (let i = 0; i < runs + 2; i++) {
    const s = await sample(fn);
    if (i >= 2) samples.push(s);
  }
  return timing(samples);
}

function report(label: string, t: Timing, target: number, extra = ""): void {
  const mark = t.cpu <= target ? "OK" : "초과";
  console.log(
    `${label}: CPU 중앙값 ${t.cpu.toFixed(1)} ms, 벽시계 중앙값 ${t.median.toFixed(1)} ms, 최소 ${t.best.toFixed(1)} ms ` +
      `(목표 ${target} ms 이하, ${mark})${extra}`,
  );
}

async function startedStore(): Promise<{ store: AppStoreCore; bridge: MemoryBridge }> {
  const bridge = createMemoryBridge();
  await saveSnapshot(bridge, snapshot(), []);
  const store = new AppStoreCore({ bridge, history: memoryHistory() });
  await store.load();
  return { store, bridge };
}

function detailInputs(store: AppStoreCore): DetailInputs {
  const s = store.getSnapshot();
  const raw = s.rawSnapshots[MONTH];
  return {
    view: "row",
    settings: s.settings,
    sortedBuckets: sortBuckets(s.settings.buckets),
    curMonth: s.curMonth,
    curRows: s.curRows,
    cmpRows: s.cmpRows,
    lots: s.lots.meta,
    checks: s.checks,
    editState: (uid) => editStateOf(raw, uid),
    lastMemo: s.lastMemo,
    unit: s.unit,
    decimals: s.decimals,
    hasGroups: s.hasGroups,
    snapHasItemCode: false,
    snapHasUnit: false,
    snapHasAmount: false,
  };
}

const writesOf = (bridge: MemoryBridge, name: string) =>
  bridge.calls.filter((c) => c.op === "write" && c.name === name).length;

async function keystroke(): Promise<void> {
  const { store } = await startedStore();
  const rows = store.getSnapshot().snapshots[MONTH].rows;
  const open = await time(9, () => rowSuggestions(rows));
  report("행 편집기 열기: 품명·창고 추천 목록 (한 번)", open, 100);
  let n = 0;
  const form = { ...EMPTY_FORM, itemName: "원료-0450 가공용", warehouse: "창고05", qty: "1,234.5" };
  const check = await time(101, () => checkRowForm({ ...form, lot: `2503${n++}` }, rows, "o10", 2));
  report("입력 한 번의 검증 (중복 검사 포함)", check, 16);
}

async function bulkPlan(): Promise<void> {
  const samples: Sample[] = [];
  let writes = 0;
  for (let run = 0; run < 5; run++) {
    const { store, bridge } = await startedStore();
    const before = listDetail(detailInputs(store), EMPTY_FILTERS);
    const ids = new Set([...before.records.keys()].slice(0, 5000));
    bridge.calls.length = 0;
    samples.push(
      await sample(async () => {
        const view = store.getSnapshot();
        const { lots } = selectionTargets(ids, "row", view.curRows, view.cmpRows);
        await store.setStatus(lots, run % 2 === 0 ? "use" : "review");
        listDetail(detailInputs(store), EMPTY_FILTERS);
      }),
    );
    writes = writesOf(bridge, "lots.json");
  }
  report(
    "선택 5,000행 처리 계획 일괄 지정 + 목록 다시 계산",
    timing(samples.slice(1)),
    200,
    ` · lots.json 쓰기 ${writes}회`,
  );
}

async function onePlan(): Promise<void> {
  const { store } = await startedStore();
  listDetail(detailInputs(store), EMPTY_FILTERS);
  const lot = [store.getSnapshot().curRows[0]];
  let n = 0;
  const t = await time(21, async () => {
    await store.setStatus(lot, n++ % 2 === 0 ? "use" : "review");
    listDetail(detailInputs(store), EMPTY_FILTERS);
  });
  report("Lot 하나 처리 계획 변경 + 목록 다시 계산", t, 16);
}

async function bulkDelete(): Promise<void> {
  const { store, bridge } = await startedStore();
  const view = store.getSnapshot();
  const ids = new Set(view.curRows.filter((_, i) => i % 20 === 0).map((r) => r.rowKey));
  const raw = view.rawSnapshots[MONTH];
  let uids: string[] = [];
  const before = await time(7, () => {
    uids = selectionTargets(ids, "row", view.curRows, view.cmpRows).uids;
    return deleteRowsEdit(raw, uids);
  });
  report(`선택 ${uids.length.toLocaleString("ko-KR")}행 삭제: 쓰기 전 작업`, before, 300);
  // The old way, deriving the effective rows again for every uid, on a tenth of the selection.
  const tenth = uids.slice(0, uids.length / 10);
  const oneByOne = await time(1, () => tenth.reduce((s, uid) => deleteRowEdit(s, uid), raw));
  console.log(
    `  (참고: 행마다 유효 행을 다시 만드는 방식은 ${tenth.length}행에 ${oneByOne.median.toFixed(0)} ms)`,
  );
  bridge.calls.length = 0;
  await store.deleteRows(MONTH, uids);
  console.log(`  월 파일 쓰기 ${writesOf(bridge, `snapshots/${MONTH}.json`)}회`);
}

console.log(
  `데이터: 1개월 ${ROWS.toLocaleString("ko-KR")}행, 처리 계획 ${DEFAULT_SETTINGS.statuses.length}가지 · ` +
    `시작 시 부하 평균 ${loadavg()[0].toFixed(1)} (CPU ${cpus().length}개)`,
);
await keystroke();
await onePlan();
await bulkPlan();
await bulkDelete();
