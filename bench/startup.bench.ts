// Start-up with two years of data: 24 stored months of 20,000 stock lines each. It reads the page's own
// performance marks (from the start of the page load) in the desktop program, where every file comes
// through the host, and in the browser preview, with the preview tab's peak memory.
// Run with `make bench`, or `npx vite build && npx tsx bench/startup.bench.ts`; the desktop part needs the
// built host and a display (`xvfb-run -a npx tsx bench/startup.bench.ts`) and is skipped without them.
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { dirname, join } from "node:path";
import type { Page } from "playwright-core";
import { build, preview, type PreviewServer, type Rolldown } from "vite";
import { launchChromiumProfile } from "../e2e/browser/chromium";
import { launchDesktop, makeDesktopUser, PROGRAM, type DesktopApp } from "../e2e/desktop/desktopApp";
import type { SnapshotMeta, StockRow, StockSnapshot } from "../ui/core";
import { STARTUP_MARKS } from "../ui/store";
import { createMemoryBridge, saveSnapshot } from "../ui/storage";

const MONTHS = 24;
const ROWS = 20_000;
const RUNS = 6;
const FIRST_PAGE_TARGET_MS = 1500;
const PEAK_MEMORY_TARGET_MB = 600;

/** A fixed pseudo-random sequence, so every run measures the same data. */
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

function monthName(i: number): string {
  const m = 2023 * 12 + 3 + i;
  return `${Math.floor(m / 12)}-${String((m % 12) + 1).padStart(2, "0")}`;
}

/** Month i keeps most Lots of month i - 1 with new quantities; a twentieth of the lines are new Lots. */
function stockRows(i: number, prev: Omit<StockRow, "uid">[] | null): Omit<StockRow, "uid">[] {
  const next = random(1000 + i);
  const rows: Omit<StockRow, "uid">[] = [];
  for (let r = 0; r < ROWS; r++) {
    const kept = prev?.[r];
    if (kept !== undefined && next() > 0.05) {
      rows.push({ ...kept, qty: Math.round(kept.qty * (50 + next() * 100)) / 100 });
      continue;
    }
    const yy = String(21 + Math.floor(next() * 4)).padStart(2, "0");
    const mm = String(1 + Math.floor(next() * 12)).padStart(2, "0");
    const dd = String(1 + Math.floor(next() * 28)).padStart(2, "0");
    const item = String(Math.floor(next() * 900)).padStart(4, "0");
    rows.push({
      itemCode: `RM-${item}`,
      itemName: `원료-${item}`,
      lot: next() < 0.1 ? `IMP-${i}-${r}` : `${yy}${mm}${dd}-${String((r + i * 31) % 997).padStart(3, "0")}`,
      warehouse: `창고${String(1 + Math.floor(next() * 12)).padStart(2, "0")}`,
      qty: Math.round(next() * 500000) / 100,
      amount: Math.round(next() * 1e7),
      src: r + 2,
    });
  }
  return rows;
}

function snapshot(month: string, rows: Omit<StockRow, "uid">[]): StockSnapshot {
  return {
    month,
    baseDate: `${month}-28`,
    fileName: `재고_${month}.xlsx`,
    importedAt: `${month}-28T00:00:00.000Z`,
    hasAmount: true,
    hasItemCode: true,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    rows: rows.map((r, i) => ({ ...r, uid: `o${i}` })),
    importReport: null,
    edits: null,
  };
}

/** The data files as the program writes them: file name → text. */
async function dataFiles(): Promise<Map<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  let prev: Omit<StockRow, "uid">[] | null = null;
  for (let i = 0; i < MONTHS; i++) {
    const rows = stockRows(i, prev);
    index = await saveSnapshot(bridge, snapshot(monthName(i), rows), index);
    prev = rows;
  }
  return bridge.files;
}

interface Marks {
  firstFilesRead: number;
  firstPage: number;
  allMonths: number;
}

const MARKS_SCRIPT = `
  const names = ${JSON.stringify(STARTUP_MARKS)};
  const at = (name) => performance.getEntriesByName(name, "mark")[0]?.startTime ?? null;
  const found = Object.fromEntries(Object.entries(names).map(([key, name]) => [key, at(name)]));
  return Object.values(found).every((v) => v !== null) ? found : null;`;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function report(where: string, runs: Marks[]): void {
  const warm = runs.slice(1);
  const line = (label: string, key: keyof Marks, target?: number) => {
    const values = warm.map((m) => m[key]);
    const mid = median(values);
    const goal = target === undefined ? "" : `   target < ${target} ms: ${mid < target ? "ok" : "SLOW"}`;
    console.log(
      `[${where}] ${label}: median ${mid.toFixed(0)} ms, best ${Math.min(...values).toFixed(0)} ms, ` +
        `cold ${runs[0][key].toFixed(0)} ms (${warm.length} warm runs)${goal}`,
    );
  };
  line("first two months read", "firstFilesRead");
  line("first page drawn", "firstPage", FIRST_PAGE_TARGET_MS);
  line("all 24 months in memory", "allMonths");
}

/** The processes below `root` whose command line contains `marker`. */
function processesBelow(root: number, marker: string): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync("/proc")) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    try {
      const ppid = Number(/^PPid:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), pid]);
    } catch {
      // The process ended while the list was read.
    }
  }
  const found: number[] = [];
  const walk = (pid: number) => {
    for (const child of children.get(pid) ?? []) {
      try {
        if (readFileSync(`/proc/${child}/cmdline`, "utf8").includes(marker)) found.push(child);
      } catch {
        // Ended meanwhile.
      }
      walk(child);
    }
  };
  walk(root);
  return found;
}

function statusField(pid: number, field: string): number {
  try {
    const status = readFileSync(`/proc/${pid}/status`, "utf8");
    return Number(new RegExp(`^${field}:\\s+(\\d+)`, "m").exec(status)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

/** Highest peak resident memory (MB) among the processes. */
function peakMb(pids: number[]): number {
  return Math.max(0, ...pids.map((pid) => statusField(pid, "VmHWM"))) / 1024;
}

/** CPU time (ms, user and system) the processes have used so far: unlike wall time, not stretched by load. */
function cpuMs(pids: number[]): number {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // Ended meanwhile.
    }
  }
  return ticks * 10;
}

function cpuLine(where: string, what: string, samples: number[]): void {
  console.log(
    `[${where}] CPU time of ${what} until the first page: median ${median(samples).toFixed(0)} ms, ` +
      `best ${Math.min(...samples).toFixed(0)} ms`,
  );
}

/** Waits for every mark; `atFirstPage` runs as soon as the first page is seen drawn. */
async function desktopMarks(app: DesktopApp, atFirstPage?: () => void): Promise<Marks> {
  const end = Date.now() + 300_000;
  const firstPage = `return performance.getEntriesByName(${JSON.stringify(STARTUP_MARKS.firstPage)}).length > 0;`;
  while (atFirstPage !== undefined && Date.now() < end) {
    if (await app.session.execute<boolean>(firstPage).catch(() => false)) {
      atFirstPage();
      break;
    }
    await new Promise((r) => setTimeout(r, 10));
  }
  while (Date.now() < end) {
    const marks = await app.session.execute<Marks | null>(MARKS_SCRIPT).catch(() => null);
    if (marks !== null) return marks;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("the desktop page set no start-up marks");
}

async function desktop(files: Map<string, string>): Promise<void> {
  if (!process.env.DISPLAY || !existsSync(PROGRAM)) {
    console.log("[desktop] skipped (needs the built host and a display)");
    return;
  }
  const user = makeDesktopUser();
  for (const [name, text] of files) {
    mkdirSync(dirname(join(user.dataDir, name)), { recursive: true });
    writeFileSync(join(user.dataDir, name), text);
  }
  const app = await launchDesktop(user);
  try {
    const runs: Marks[] = [await desktopMarks(app)];
    const webProcess = () => processesBelow(process.pid, "WebKitWebProcess");
    // A user starts the program once: this peak holds no garbage of an earlier page, which every reload
    // below leaves for the next start to overlap with.
    await new Promise((r) => setTimeout(r, 500));
    const firstStartPeak = peakMb(webProcess());
    const host = processesBelow(process.pid, PROGRAM);
    const cpu: number[] = [];
    for (let i = 1; i < RUNS; i++) {
      // All months are in: the page is idle, so the CPU time from here is that of the next start.
      await new Promise((r) => setTimeout(r, 500));
      const before = cpuMs([...webProcess(), ...host]);
      await app.session.execute("location.reload();");
      await new Promise((r) => setTimeout(r, 200));
      const marks = await desktopMarks(app, () => cpu.push(cpuMs([...webProcess(), ...host]) - before));
      runs.push(marks);
    }
    report("desktop", runs);
    cpuLine("desktop", "the web process and the host", cpu);
    console.log(`[desktop] peak memory of the web process: ${peakMb(webProcess()).toFixed(0)} MB`);
    console.log(
      `[desktop] peak memory of the web process in the first start: ${firstStartPeak.toFixed(0)} MB`,
    );
  } finally {
    await app.close();
    user.remove();
  }
}

async function previewMarks(page: Page): Promise<Marks> {
  await page.waitForFunction(`(() => {${MARKS_SCRIPT}})() !== null`, undefined, { timeout: 300_000 });
  return (await page.evaluate(`(() => {${MARKS_SCRIPT}})()`)) as Marks;
}

async function browserPreview(files: Map<string, string>): Promise<void> {
  const server: PreviewServer = await preview({ logLevel: "error", preview: { port: 0, strictPort: false } });
  const address = server.httpServer.address();
  if (address === null || typeof address === "string") throw new Error("preview server has no port");
  const url = `http://localhost:${address.port}/`;
  const profile = mkdtempSync(join(tmpdir(), "kestrova-bench-"));
  try {
    // The files go in through the preview's own bridge, on a page that starts with no data.
    const seeding = await launchChromiumProfile(profile);
    const page = await seeding.newPage();
    await page.goto(url);
    await page.addScriptTag({ content: await bridgeScript() });
    const stored = await page.evaluate(seedPreview, [...files]);
    // The browser writes local storage to the disk a few seconds after the page does.
    await new Promise((r) => setTimeout(r, 15_000));
    await seeding.close();
    if (stored !== null) {
      console.log(`[browser preview] cannot hold 24 months: ${stored}`);
      return;
    }
    // Each run is a fresh browser on the stored profile, so the tab's peak memory is that of one start.
    const runs: Marks[] = [];
    const peaks: number[] = [];
    const cpu: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      const context = await launchChromiumProfile(profile);
      const tab = await context.newPage();
      const renderers = () => processesBelow(process.pid, "--type=renderer");
      const before = cpuMs(renderers());
      await tab.goto(url, { waitUntil: "commit" });
      await tab.waitForFunction(
        `performance.getEntriesByName(${JSON.stringify(STARTUP_MARKS.firstPage)}).length > 0`,
        undefined,
        { timeout: 300_000, polling: 10 },
      );
      cpu.push(cpuMs(renderers()) - before);
      runs.push(await previewMarks(tab));
      const months = await tab.evaluate(() => localStorage.getItem("kestrova:snapshots/index.json"));
      if (months === null) throw new Error("the stored profile lost the month index");
      peaks.push(peakMb(renderers()));
      await context.close();
    }
    report("browser preview", runs);
    cpuLine("browser preview", "the tab's process", cpu.slice(1));
    const peak = median(peaks.slice(1));
    console.log(
      `[browser preview] peak memory of the tab's process: median ${peak.toFixed(0)} MB, ` +
        `highest ${Math.max(...peaks).toFixed(0)} MB   target < ${PEAK_MEMORY_TARGET_MB} MB: ` +
        `${peak < PEAK_MEMORY_TARGET_MB ? "ok" : "HIGH"}`,
    );
  } finally {
    rmSync(profile, { recursive: true, force: true });
    await server.close();
  }
}

/** The preview's bridge bundled on its own, to store the files exactly as the interface would. */
async function bridgeScript(): Promise<string> {
  const result = await build({
    configFile: false,
    logLevel: "error",
    build: {
      write: false,
      minify: false,
      lib: { entry: "ui/storage/bridge/index.ts", formats: ["iife"], name: "KestrovaBridge" },
    },
  });
  const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
  const chunk = outputs[0].output.find((item) => item.type === "chunk");
  if (chunk === undefined) throw new Error("bridge bundle is empty");
  return chunk.code;
}

/** Runs in the page: stores the files through the preview's bridge; null, or why they do not fit. */
async function seedPreview(entries: [string, string][]): Promise<string | null> {
  const { selectHostBridge } = (window as unknown as { KestrovaBridge: typeof import("../ui/storage") })
    .KestrovaBridge;
  const bridge = selectHostBridge(window);
  localStorage.clear();
  let stored = 0;
  try {
    for (const [name, text] of entries) {
      await bridge.writeText(name, text);
      stored++;
    }
    return null;
  } catch (error) {
    return `${String(error)} after ${stored} of ${entries.length} files`;
  }
}

async function main(): Promise<void> {
  const files = await dataFiles();
  const size = [...files.values()].reduce((s, t) => s + t.length, 0);
  console.log(
    `data: ${MONTHS} months × ${ROWS.toLocaleString("en")} lines, ${(size / 1e6).toFixed(1)}M characters; ` +
      `load average ${loadavg()
        .map((l) => l.toFixed(1))
        .join(" ")}`,
  );
  await desktop(files);
  await browserPreview(files);
}

await main();
