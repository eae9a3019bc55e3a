// Data page speed on two years of data: 24 months of 20,000 stock lines each.
// Run: npx tsx bench/dataPage.bench.ts (make bench runs every bench this way). Figures are medians of warm
// runs; peak memory is the maximum resident size of a fresh process doing one backup or one restore.
import { spawnSync } from "node:child_process";
import { loadavg } from "node:os";
import { fileURLToPath } from "node:url";
import {
  DEFAULT_SETTINGS,
  type LotStore,
  type Settings,
  type StockRow,
  type StockSnapshot,
} from "../ui/core";
import {
  backupBytes,
  type BackupSource,
  filterCounts,
  itemLines,
  scanItemNames,
  setGroupField,
  visibleLines,
} from "../ui/data";
import { emptyItemGroups, parseGroupTable, type ItemGroupStore } from "../ui/import";
import { bytesToBase64, createMemoryBridge, EMPTY_NOTES, parseBackup, restoreAll } from "../ui/storage";

const MONTHS = 24;
const ROWS = 20_000;
const ITEMS = 3_000;
const PASTE_LINES = 5_000;

/** Deterministic pseudo-random numbers, so every run measures the same data. */
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const itemName = (i: number) => `원료 ${String(i).padStart(4, "0")} 분말`;

function monthKey(i: number): string {
  const total = 2023 * 12 + i;
  return `${Math.floor(total / 12)}-${String((total % 12) + 1).padStart(2, "0")}`;
}

function monthOf(i: number): StockSnapshot {
  const next = random(100 + i);
  const month = monthKey(i);
  const rows: StockRow[] = [];
  for (let r = 0; r < ROWS; r++) {
    const item = Math.floor(next() * ITEMS);
    // A few spellings differ from month to month in case and spacing, as real exports do.
    const name = next() < 0.05 ? itemName(item).toUpperCase().replace(" ", "  ") : itemName(item);
    rows.push({
      itemName: name,
      lot: `${21 + Math.floor(next() * 4)}${String(1 + Math.floor(next() * 12)).padStart(2, "0")}15-${r % 997}`,
      warehouse: `창고${String(1 + Math.floor(next() * 12)).padStart(2, "0")}`,
      qty: Math.round(next() * 500000) / 100,
      itemCode: `RM${String(item).padStart(4, "0")}`,
      unit: "kg",
      amount: Math.round(next() * 1e7),
      src: r + 2,
      uid: `o${r}`,
    });
  }
  return {
    month,
    baseDate: `${month}-28`,
    fileName: `재고_${month}.xlsx`,
    importedAt: `${month}-28T00:00:00.000Z`,
    hasAmount: true,
    hasItemCode: true,
    hasUnit: true,
    rowCount: rows.length,
    totalQty: rows.reduce((s, x) => s + x.qty, 0),
    rows,
    importReport: null,
    edits: null,
  };
}

function lotStore(): LotStore {
  return { meta: {}, history: [], batches: [] };
}

function groupsFor(share: number): ItemGroupStore {
  let groups = emptyItemGroups();
  for (let i = 0; i < ITEMS * share; i++) groups = setGroupField(groups, itemName(i), "g1", `군${i % 40}`);
  return groups;
}

function pasteText(): string {
  const lines = ["품명\t대분류\t중분류"];
  for (let i = 0; i < PASTE_LINES; i++)
    lines.push(`${itemName(i % (ITEMS + 500))}\t군${i % 40}\t세부${i % 7}`);
  return lines.join("\n");
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

interface Timing {
  /** Median wall-clock milliseconds. */
  wall: number;
  /** Median CPU milliseconds of the process, which a machine busy with other work disturbs less. */
  cpu: number;
}

async function time(runs: number, fn: () => unknown): Promise<Timing> {
  await fn(); // warm-up
  const wall: number[] = [];
  const cpu: number[] = [];
  for (let i = 0; i < runs; i++) {
    const c = process.cpuUsage();
    const t = performance.now();
    await fn();
    wall.push(performance.now() - t);
    const used = process.cpuUsage(c);
    cpu.push((used.user + used.system) / 1000);
  }
  return { wall: median(wall), cpu: median(cpu) };
}

function line(label: string, value: string, target: string): void {
  console.log(`${label.padEnd(56)} ${value.padStart(24)}   target ${target}`);
}

const ms = (t: Timing) => `${t.wall.toFixed(1)} ms (cpu ${t.cpu.toFixed(1)})`;
const sec = (t: Timing) => `${(t.wall / 1000).toFixed(2)} s (cpu ${(t.cpu / 1000).toFixed(2)})`;

function backupSource(months: StockSnapshot[]): BackupSource {
  return {
    settings: DEFAULT_SETTINGS as Settings,
    lots: lotStore(),
    rawSnapshots: Object.fromEntries(months.map((m) => [m.month, m])),
    itemGroups: groupsFor(0.5),
    reportNotes: EMPTY_NOTES,
  };
}

/** One backup or one restore in a fresh process, for its peak memory; prints time and max RSS as JSON. */
async function child(mode: string): Promise<void> {
  const months = Array.from({ length: MONTHS }, (_, i) => monthOf(i));
  const dataOnly = process.resourceUsage().maxRSS / 1024;
  const source = backupSource(months);
  let text = "";
  if (mode === "restore") {
    text = new TextDecoder().decode(backupBytes(source));
    months.length = 0;
  }
  const t = performance.now();
  if (mode === "backup") bytesToBase64(backupBytes(source));
  else await restoreAll(createMemoryBridge(), parseBackup(text), []);
  const elapsed = performance.now() - t;
  console.log(JSON.stringify({ elapsed, rssMb: process.resourceUsage().maxRSS / 1024, dataOnly }));
}

function childRun(mode: string): { elapsed: number; rssMb: number; dataOnly: number } {
  const args = [...process.execArgv, fileURLToPath(import.meta.url), "--child", mode];
  const res = spawnSync(process.execPath, args, { encoding: "utf8", maxBuffer: 1 << 20 });
  if (res.status !== 0) throw new Error(`child failed: ${res.stderr}`);
  return JSON.parse(res.stdout.trim().split("\n").pop() as string);
}

async function main(): Promise<void> {
  if (process.argv[2] === "--child") return child(process.argv[3]);

  console.log(
    `${MONTHS} months × ${ROWS.toLocaleString("en-US")} stock lines, ${ITEMS.toLocaleString("en-US")} item names; ` +
      `load average ${loadavg()[0].toFixed(1)}`,
  );
  const months = Array.from({ length: MONTHS }, (_, i) => monthOf(i));
  const input = months.map((m) => ({ month: m.month, rows: m.rows }));
  const curMonth = months[MONTHS - 1].month;

  const scan = scanItemNames(input);
  line("item list: month scan (480,000 rows)", ms(await time(5, () => scanItemNames(input))), "< 300 ms");

  // What one inline edit costs: the store change, then the list joined, counted and filtered again.
  let groups = groupsFor(0.5);
  let n = 0;
  const edit = await time(15, () => {
    groups = setGroupField(groups, itemName(n++ % ITEMS), "g2", `세부${n % 9}`);
    const lines = itemLines(scan, groups, curMonth);
    filterCounts(lines);
    visibleLines(lines, "none", "");
  });
  line("item list: inline edit → groups joined, counted, filtered", ms(edit), "< 100 ms");

  const text = pasteText();
  const known = new Set(scan.items.keys());
  const paste = await time(7, () => parseGroupTable(text, groups, known, true));
  line(`parseGroupTable: ${PASTE_LINES.toLocaleString("en-US")} pasted lines`, ms(paste), "< 100 ms");

  const source = backupSource(months);
  const bytes = backupBytes(source);
  line("backup: file size", `${(bytes.length / 1e6).toFixed(1)} MB`, "(about 40 MB)");
  const toBytes = await time(2, () => backupBytes(source));
  line("backup: build + compact JSON + UTF-8", sec(toBytes), "(part of the 3 s)");
  // Node has no engine Base64 encoder for byte arrays, so this is the slower fallback the bridge keeps.
  const build = await time(2, () => bytesToBase64(backupBytes(source)));
  line("backup: … + Base64 for the host (fallback encoder)", sec(build), "< 3 s to the save dialog");
  const backupText = new TextDecoder().decode(bytes);
  const restore = await time(2, () => restoreAll(createMemoryBridge(), parseBackup(backupText), []));
  line("restore: parse + rewrite every data file (memory)", sec(restore), "< 5 s");

  const backupPeak = childRun("backup");
  const restorePeak = childRun("restore");
  line(
    "peak memory: fresh process holding the 24 months",
    `${Math.round(backupPeak.dataOnly)} MB`,
    "(reference)",
  );
  line("peak memory: one backup (max RSS)", `${Math.round(backupPeak.rssMb)} MB`, "(reported)");
  line("peak memory: one restore (max RSS)", `${Math.round(restorePeak.rssMb)} MB`, "(reported)");
}

void main();
