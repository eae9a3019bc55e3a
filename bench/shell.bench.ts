// Browser benchmark of the page shell with two stored months of 20,000 stock lines each.
// Run with `make bench` (or `npx vite build && npx tsx bench/shell.bench.ts`). It measures, in Chromium and
// on production builds, how long switching the month, the comparison, the unit and the measure takes from
// the input event to the next painted frame, and how many table rows are in the document; and, on the real
// detail list opened from the start page, all main-thread time a month switch costs until the page is quiet,
// and what a unit switch costs there.
import { mkdirSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import type { Browser, CDPSession, Page } from "playwright-core";
import { build, preview, type PreviewServer } from "vite";
import { launchChromium } from "../e2e/browser/chromium";
import type { SnapshotMeta, StockRow, StockSnapshot } from "../ui/core";
import { createMemoryBridge, saveSnapshot } from "../ui/storage";

const ROOT = fileURLToPath(new URL("../", import.meta.url));
const ROWS = 20_000;
const REPEAT = 7;

/** A fixed pseudo-random sequence, so every run measures the same data. */
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

function stockRows(seed: number): Omit<StockRow, "uid">[] {
  const next = random(seed);
  const rows: Omit<StockRow, "uid">[] = [];
  for (let i = 0; i < ROWS; i++) {
    const item = Math.floor(next() * 900);
    const year = 21 + Math.floor(next() * 5);
    const mm = String(1 + Math.floor(next() * 12)).padStart(2, "0");
    const dd = String(1 + Math.floor(next() * 28)).padStart(2, "0");
    rows.push({
      itemName: `원료-${String(item).padStart(4, "0")}`,
      // One Lot in ten has no date in its number and lands in the undated bucket.
      lot: next() < 0.1 ? `IMP-${i}` : `${year}${mm}${dd}-${String(i % 997).padStart(3, "0")}`,
      warehouse: `창고${String(1 + Math.floor(next() * 12)).padStart(2, "0")}`,
      qty: Math.round(next() * 500000) / 100,
      amount: Math.round(next() * 1e7),
      src: i + 2,
    });
  }
  return rows;
}

function month(m: string, rows: Omit<StockRow, "uid">[]): StockSnapshot {
  return {
    month: m,
    baseDate: `${m}-28`,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${m}-28T00:00:00.000Z`,
    hasAmount: true,
    hasItemCode: false,
    hasUnit: false,
    rowCount: rows.length,
    totalQty: rows.reduce((s, r) => s + r.qty, 0),
    rows: rows.map((r, i) => ({ ...r, uid: `o${i}` })),
    importReport: null,
    edits: null,
  };
}

/** Two stored months; the later keeps the lines of the earlier, with changed quantities, but every `replaceEvery`th. */
async function storage(replaceEvery: number): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  const prev = stockRows(1);
  const next = random(2);
  const fresh = stockRows(3);
  const cur = prev.map((r, i) => (i % replaceEvery === 0 ? fresh[i] : { ...r, qty: r.qty * (0.5 + next()) }));
  const index: SnapshotMeta[] = await saveSnapshot(bridge, month("2025-02", prev), []);
  await saveSnapshot(bridge, month("2025-03", cur), index);
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

// The heaviest tables a page shows from these months: the bucket pivot by warehouse in the chosen measure
// and mode, and the line list of both months, both drawn by the shared table.
const HARNESS = `
import { StrictMode, useMemo } from "react";
import { createRoot } from "react-dom/client";
import { pairByRow, pivotByBucket, sortBuckets } from "/ui/core/index.ts";
import { buildDetailColumns, buildDetailRow } from "/ui/detail/index.ts";
import { Shell } from "/ui/shell/index.ts";
import { buildPivotTable } from "/ui/status/index.ts";
import { StoreProvider, useStore } from "/ui/store/index.ts";
import { effectiveMeasure, TableCard } from "/ui/tables/index.ts";
import "/ui/styles.css";

function Tables() {
  const s = useStore((store) => store);
  const buckets = useMemo(() => sortBuckets(s.settings.buckets), [s.settings.buckets]);
  const measure = effectiveMeasure(s.measure, s.curSnap);
  // Quantities stay in kilograms in the store, so pivots and pairs last across a unit switch; only the
  // tables that show them are built again.
  const pivots = useMemo(() => ({
    cur: pivotByBucket(s.curRows, (r) => r.warehouse),
    cmp: s.cmpRows === null ? null : pivotByBucket(s.cmpRows, (r) => r.warehouse),
  }), [s.curRows, s.cmpRows]);
  const pivot = useMemo(() => buildPivotTable({
    title: "창고별", dims: [{ key: "w", label: "창고" }], splitKey: (k) => [k],
    cur: pivots.cur, cmp: pivots.cmp, buckets, measure, unit: s.unit, mode: s.mode, longTerm: true,
  }), [pivots, buckets, measure, s.unit, s.mode]);
  const pairs = useMemo(() => pairByRow(s.curRows, s.cmpRows ?? []), [s.curRows, s.cmpRows]);
  // The line rows hold kilograms, as on the detail list: the unit (kept in the settings) only gives the
  // table new columns.
  const statuses = s.settings.statuses;
  const lines = useMemo(() => pairs.map((p) => buildDetailRow(p, {
    settings: { statuses }, sortedBuckets: buckets, withPrev: s.cmpRows !== null, reasonName: "", memo: s.lastMemo(p.rowKey), editMark: "",
  })), [pairs, s.cmpRows, statuses, buckets, s.lastMemo]);
  const detail = useMemo(() => {
    const columns = buildDetailColumns({ showItemCode: false, showGroups: false, lotView: false, unit: s.unit,
      withPrev: s.cmpRows !== null, showUnit: false, showAmount: true, showReason: true, showSrc: true, showEdit: false });
    return { title: "세부 리스트", columns, rows: lines };
  }, [lines, s.cmpRows, s.unit]);
  return (
    <>
      <TableCard title="창고별 현황" table={pivot} decimals={s.decimals} />
      <TableCard title="세부 리스트" table={detail} decimals={s.decimals} />
    </>
  );
}

createRoot(document.getElementById("root")).render(
  <StrictMode><StoreProvider><Shell pages={{ dashboard: Tables }} /></StoreProvider></StrictMode>,
);
`;

async function serveHarness(): Promise<PreviewServer> {
  const dir = `${ROOT}build/bench-shell`;
  mkdirSync(dir, { recursive: true });
  writeFileSync(`${dir}/main.tsx`, HARNESS);
  writeFileSync(
    `${dir}/index.html`,
    '<!doctype html><html lang="ko"><body><div id="root"></div><script type="module" src="./main.tsx"></script></body></html>',
  );
  const config = {
    configFile: false as const,
    root: dir,
    base: "./",
    logLevel: "error" as const,
    plugins: [react()],
    build: { outDir: `${dir}/dist`, emptyOutDir: true },
    resolve: { alias: [{ find: /^\/ui\//, replacement: `${ROOT}ui/` }] },
  };
  await build(config);
  return preview({ ...config, preview: { port: 0, strictPort: false } });
}

async function serveApp(): Promise<PreviewServer> {
  // The project's own configuration, as `make preview` users and the browser tests see the interface.
  return preview({ logLevel: "error", preview: { port: 0, strictPort: false } });
}

function urlOf(server: PreviewServer, path = ""): string {
  const address = server.httpServer.address();
  if (address === null || typeof address === "string") throw new Error("preview server has no port");
  return `http://localhost:${address.port}/${path}`;
}

interface Sample {
  /** From the input event to the next painted frame. */
  wall: number;
  /** CPU time of the page's main thread over the same span; unlike wall time, not stretched by other load. */
  cpu: number;
  script: number;
  layout: number;
}

async function metrics(cdp: CDPSession): Promise<Record<string, number>> {
  const { metrics } = await cdp.send("Performance.getMetrics");
  return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
}

async function timed(page: Page, cdp: CDPSession, act: string, arg: string): Promise<Sample> {
  const before = await metrics(cdp);
  const wall = await inputToPaint(page, act, arg);
  const after = await metrics(cdp);
  const delta = (name: string) => (after[name] - before[name]) * 1000;
  return {
    wall,
    cpu: delta("ThreadTime"),
    script: delta("ScriptDuration"),
    layout: delta("LayoutDuration") + delta("RecalcStyleDuration"),
  };
}

/** Milliseconds from the input event to the next painted frame. */
async function inputToPaint(page: Page, act: string, arg: string): Promise<number> {
  return page.evaluate(
    ([kind, value]) =>
      new Promise<number>((resolve) => {
        performance.mark("input");
        if (kind === "select") {
          const [label, option] = value.split("=");
          const select = [...document.querySelectorAll(".month-select label")]
            .find((l) => l.textContent?.startsWith(label))
            ?.querySelector("select");
          if (!select) throw new Error(`no select ${label}`);
          select.value = option;
          select.dispatchEvent(new Event("change", { bubbles: true }));
        } else {
          const button = [...document.querySelectorAll<HTMLButtonElement>(".topbar .seg button")].find(
            (b) => b.textContent === value,
          );
          if (!button) throw new Error(`no button ${value}`);
          button.click();
        }
        requestAnimationFrame(() =>
          setTimeout(() => {
            performance.mark("painted");
            resolve(performance.measure("switch", "input", "painted").duration);
          }, 0),
        );
      }),
    [act, arg] as const,
  );
}

const SWITCHES: [string, string, string, string][] = [
  ["기준월 변경", "select", "기준월=2025-02", "기준월=2025-03"],
  ["비교월 변경", "select", "비교=", "비교=2025-02"],
  ["단위 kg↔t", "button", "t", "kg"],
  ["측정값 수량↔Lot 수", "button", "Lot 수", "수량"],
];

const SWITCH_TARGET_MS = 100;

/** Scrolls the page's last table for 5 s, one step per frame, and counts the frames a 60 Hz screen missed. */
function scrollLastTable(page: Page): Promise<{ frames: number; dropped: number }> {
  // A string, so the bundler's helpers stay out of the page.
  return page.evaluate(`new Promise((resolve) => {
    const boxes = document.querySelectorAll(".dt-wrap");
    const box = boxes[boxes.length - 1];
    const interval = 1000 / 60;
    let frames = 0, dropped = 0, start = -1, last = 0;
    function step(now) {
      if (start < 0) start = now;
      else {
        frames++;
        dropped += Math.max(0, Math.round((now - last) / interval) - 1);
      }
      last = now;
      box.scrollTop += 40;
      if (box.scrollTop + box.clientHeight >= box.scrollHeight) box.scrollTop = 0;
      if (now - start < 5000) requestAnimationFrame(step);
      else resolve({ frames, dropped });
    }
    requestAnimationFrame(step);
  })`);
}

const QUIET_STEP_MS = 250;
const QUIET_CPU_MS = 3;

/**
 * Switches the month on the page shown and returns the main thread's CPU time from the input event until a
 * quarter second passes with less than 3 ms of it: work deferred past the first frame (pages kept mounted,
 * badges) counts too.
 */
async function switchUntilQuiet(page: Page, cdp: CDPSession, option: string): Promise<Sample> {
  const before = await metrics(cdp);
  const wall = await inputToPaint(page, "select", option);
  let last = await metrics(cdp);
  for (;;) {
    await page.waitForTimeout(QUIET_STEP_MS);
    const now = await metrics(cdp);
    const step = (now.ThreadTime - last.ThreadTime) * 1000;
    last = now;
    if (step < QUIET_CPU_MS) break;
  }
  const delta = (name: string) => (last[name] - before[name]) * 1000;
  return {
    wall,
    cpu: delta("ThreadTime"),
    script: delta("ScriptDuration"),
    layout: delta("LayoutDuration") + delta("RecalcStyleDuration"),
  };
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function stats(samples: Sample[]): string {
  const of = (key: keyof Sample) => median(samples.map((s) => s[key])).toFixed(1);
  const worst = Math.max(...samples.map((s) => s.cpu)).toFixed(1);
  return (
    `CPU 중앙값 ${of("cpu")} ms (최대 ${worst}, 스크립트 ${of("script")}, 스타일·배치 ${of("layout")}), ` +
    `벽시계 중앙값 ${of("wall")} ms`
  );
}

async function run(
  browser: Browser,
  name: string,
  url: string,
  files: Record<string, string>,
): Promise<void> {
  const { context, page, cdp, startMs } = await openedContext(browser, url, files);
  console.log(`\n[${name}] 시작부터 첫 화면까지 ${startMs} ms (20,000행 × 2개월 읽기·평가 포함)`);
  for (const [label, kind, there, back] of SWITCHES) {
    const times: Sample[] = [];
    for (let i = 0; i < REPEAT; i++) {
      times.push(await timed(page, cdp, kind, there));
      times.push(await timed(page, cdp, kind, back));
    }
    // The first pair warms the caches up; the figures are of the rest.
    const cpu = median(times.slice(2).map((t) => t.cpu));
    const goal = label.startsWith("측정값")
      ? ""
      : `   목표 < ${SWITCH_TARGET_MS} ms: ${cpu < SWITCH_TARGET_MS ? "ok" : "SLOW"}`;
    console.log(`[${name}] ${label}: ${stats(times.slice(2))} (${times.length - 2}회)${goal}`);
  }
  const rendered = await page.locator(".dt tbody tr:not(.dt-spacer)").count();
  console.log(`[${name}] 문서 안의 표 본문 행 수: ${rendered}`);
  if (rendered > 0) {
    const { frames, dropped } = await scrollLastTable(page);
    console.log(`[${name}] 마지막 표 5초 스크롤: 프레임 ${frames}개, 놓친 프레임 ${dropped}개 (60fps 기준)`);
  }
  await context.close();
}

async function openedContext(browser: Browser, url: string, files: Record<string, string>) {
  const context = await browser.newContext({ locale: "ko-KR", viewport: { width: 1600, height: 1000 } });
  await context.addInitScript((seed: Record<string, string>) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
  }, files);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  const started = Date.now();
  await page.goto(url);
  await page.locator("h1.page-title").waitFor();
  await page.locator(".month-select").waitFor();
  return { context, page, cdp, startMs: Date.now() - started };
}

/** The detail list opened from the start page through the sidebar, then the month and the unit switched back and forth. */
async function runDetailList(browser: Browser, url: string, files: Record<string, string>): Promise<void> {
  const name = "세부 리스트 (시작 화면에서 열기)";
  const { context, page, cdp } = await openedContext(browser, url, files);
  await page.locator(".nav-item", { hasText: "세부 리스트" }).click();
  await page.locator('.page-slot[data-page="detail"] .dt tbody tr').first().waitFor();
  const times: Sample[] = [];
  for (let i = 0; i < REPEAT; i++) {
    times.push(await switchUntilQuiet(page, cdp, "기준월=2025-02"));
    times.push(await switchUntilQuiet(page, cdp, "기준월=2025-03"));
  }
  const cpu = median(times.slice(2).map((t) => t.cpu));
  console.log(
    `[${name}] 기준월 변경, 조용해질 때까지: ${stats(times.slice(2))} (${times.length - 2}회)` +
      `   목표 < ${SWITCH_TARGET_MS} ms: ${cpu < SWITCH_TARGET_MS ? "ok" : "SLOW"}`,
  );
  const units: Sample[] = [];
  for (let i = 0; i < REPEAT; i++) {
    units.push(await timed(page, cdp, "button", "t"));
    units.push(await timed(page, cdp, "button", "kg"));
  }
  console.log(`[${name}] 단위 kg↔t: ${stats(units.slice(2))} (${units.length - 2}회)`);
  await context.close();
}

async function main(): Promise<void> {
  const files = await storage(10);
  // The detail list's month: 20,000 lines, 15,000 of them also in the other month.
  const detailFiles = await storage(4);
  const size = Object.values(files).reduce((s, v) => s + v.length, 0);
  console.log(`데이터: 2개월 × ${ROWS.toLocaleString("ko-KR")}행, 저장 텍스트 ${(size / 1e6).toFixed(1)}M자`);
  const [browser, harness, app] = await Promise.all([launchChromium(), serveHarness(), serveApp()]);
  try {
    await run(browser, "표 두 개(피벗·세부 리스트)", urlOf(harness), files);
    await run(browser, "배포 화면", urlOf(app), files);
    await runDetailList(browser, urlOf(app), detailFiles);
  } finally {
    await browser.close();
    await harness.close();
    await app.close();
  }
}

await main();
