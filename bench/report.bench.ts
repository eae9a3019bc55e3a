// Times the report page: `npx vite build && npx tsx bench/report.bench.ts` (or `make bench`).
// Part 1 (Node): every report computation for two months of 20,000 lines, as a unit, decimals or grouping
// choice recomputes them. Part 2 (Chromium): drawing a 15-row table with 8 text lines and encoding the PNG,
// which is what "이미지 복사" costs before the clipboard takes over, and the same in the desktop web view when
// the program is built and a display is there. Figures are medians of warm runs.
import { build, type Rolldown } from "vite";
import type { Page } from "playwright-core";
import { existsSync } from "node:fs";
import { launchChromium } from "../e2e/browser/chromium";
import { PROGRAM, launchDesktop } from "../e2e/desktop/desktopApp";
import {
  DEFAULT_SETTINGS,
  evaluateRows,
  planStatusOf,
  shortMonthLabel,
  sortBuckets,
  type EvaluatedRow,
  type StockRow,
} from "../ui/core";
import {
  classReport,
  consumptionGroups,
  consumptionLines,
  longTermUsageTable,
  planHistoryStart,
  reviewLines,
  scrapItems,
  scrapLines,
  usageView,
  type ReportImageModel,
} from "../ui/report";

const ROWS = 20_000;

function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

function stockRows(seed: number): StockRow[] {
  const next = random(seed);
  return Array.from({ length: ROWS }, (_, i) => {
    const year = 21 + Math.floor(next() * 5);
    const mm = String(1 + Math.floor(next() * 12)).padStart(2, "0");
    return {
      itemName: `원료-${String(Math.floor(next() * 900)).padStart(4, "0")}`,
      lot: `${year}${mm}01-${String(i % 997).padStart(3, "0")}`,
      warehouse: `창고${String(1 + Math.floor(next() * 12)).padStart(2, "0")}`,
      qty: Math.round(next() * 500000) / 100,
      uid: `o${i}`,
    };
  });
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

function timeNode(runs: number, fn: () => unknown): { wall: number; cpu: number } {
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
  return { wall: median(wall), cpu: median(cpu) };
}

const ms = (v: number) => `${v.toFixed(1).padStart(7)} ms`;
let allOk = true;

function show(label: string, value: number, target: number, extra = ""): void {
  const ok = value < target;
  allOk &&= ok;
  console.log(`  ${label.padEnd(52)} ${ms(value)}${extra}   target < ${target} ms: ${ok ? "ok" : "SLOW"}`);
}

// ---------------------------------------------------------------------------------------------
// Computations

const settings = DEFAULT_SETTINGS;
const buckets = sortBuckets(settings.buckets);
const prev = stockRows(1);
const cur = prev.map((r, i) =>
  i % 10 === 0 ? { ...r, lot: `250101-${i}` } : { ...r, qty: Math.max(0, r.qty - (i % 7) * 40) },
);
const groupOf = (name: string) => ({ g1: `군${name.length % 5}${name.slice(-1)}`, g2: "" });
const lots = {};
// The store keeps the evaluated rows in kilograms, which the report reads as they are in either display unit.
const evaluated = (rows: StockRow[], baseDate: string) =>
  evaluateRows({ rows, baseDate }, settings, lots, groupOf);
const kgCurRows = evaluated(cur, "2025-03-31");
const kgCmpRows = evaluated(prev, "2025-02-28");

function computeReport(kgCur: EvaluatedRow[], kgCmp: EvaluatedRow[]) {
  const asOf = planHistoryStart([], "2025-02").useAsOf;
  const statusOf = planStatusOf(lots);
  const planOfCmp = asOf ? () => null : statusOf;
  const cmpM = shortMonthLabel("2025-02");
  const curM = shortMonthLabel("2025-03");
  const use = classReport(kgCur, kgCmp, buckets, settings.statuses, statusOf, planOfCmp, cmpM, curM);
  const usage = usageView(longTermUsageTable(kgCur, kgCmp, buckets, cmpM, curM));
  const review = reviewLines("폐기", scrapLines(scrapItems(kgCur, statusOf), 2));
  const groups = consumptionGroups(kgCur, kgCmp, "g1");
  return [use, usage, review, consumptionLines(groups.slice(0, 5), "t", () => "")];
}

console.log(`report computations, two months of ${ROWS.toLocaleString("en-US")} lines`);
const choice = timeNode(21, () => computeReport(kgCurRows, kgCmpRows));
show("on a report choice: all tables and lines", choice.cpu, 50, ` cpu   wall ${ms(choice.wall)}`);

// ---------------------------------------------------------------------------------------------
// Image in Chromium

async function imageBundle(): Promise<string> {
  const result = await build({
    configFile: false,
    logLevel: "error",
    build: {
      write: false,
      minify: true,
      lib: { entry: "ui/report/reportImage.ts", formats: ["iife"], name: "ReportImage" },
    },
  });
  const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
  const chunk = outputs[0].output.find((item) => item.type === "chunk");
  if (chunk === undefined) throw new Error("image bundle is empty");
  return chunk.code;
}

const model: ReportImageModel = {
  title: "■ 사용 구분별 현황",
  header: ["사용구분", "구간구분", "2월말", "3월말", "차이"],
  align: ["left", "left", "right", "right", "right"],
  rows: Array.from({ length: 15 }, (_, i) => ({
    kind: i === 14 ? "total" : i % 4 === 3 ? "sub" : "row",
    cells: [i % 4 === 0 ? `계획 ${i}` : "", `${i % 3}년 이상`, "1,234", "2,345", i % 2 ? "-1,111" : "1,111"],
  })),
  lines: [
    "▷ 검토 사항",
    "- 폐기 품목",
    ...Array.from({ length: 6 }, (_, i) => `  ㄴ 원료-000${i} ${i + 1},234KG`),
  ],
};

// Written as page source: the script runner would otherwise wrap the named helpers in a function the
// page lacks.
const TIME_IMAGE = `async (m) => {
  const { renderReportImage } = window.ReportImage;
  const once = async () => {
    const t0 = performance.now();
    const canvas = renderReportImage(m);
    const t1 = performance.now();
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
    const size = canvas.width + "×" + canvas.height + ", " + (blob ? blob.size : 0) + " bytes";
    return { render: t1 - t0, total: performance.now() - t0, size };
  };
  for (let i = 0; i < 3; i++) await once();
  const runs = [];
  for (let i = 0; i < 11; i++) runs.push(await once());
  const mid = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
  return { render: mid(runs.map((r) => r.render)), total: mid(runs.map((r) => r.total)), size: runs[0].size };
}`;

async function timeImage(page: Page): Promise<{ render: number; total: number; size: string }> {
  return page.evaluate(`(${TIME_IMAGE})(${JSON.stringify(model)})`);
}

function showImage(where: string, image: { render: number; total: number; size: string }): void {
  console.log(`report image in ${where}, 15 rows and 8 lines (${image.size})`);
  console.log(`  ${"render (measure + draw)".padEnd(52)} ${ms(image.render)}`);
  show("render + PNG encoding", image.total, 300);
}

const [browser, script] = await Promise.all([launchChromium(), imageBundle()]);
try {
  const page = await browser.newPage();
  await page.setContent("<!doctype html><html><body></body></html>");
  await page.addScriptTag({ content: script });
  showImage("Chromium", await timeImage(page));
} finally {
  await browser.close();
}

// The desktop web view, when the program is built and a display is there (under `xvfb-run`).
if (existsSync(PROGRAM) && process.env.DISPLAY) {
  const app = await launchDesktop();
  try {
    await app.session.execute(`${script}; window.ReportImage = ReportImage;`);
    const image = await app.session.executeAsync<{ render: number; total: number; size: string }>(
      `const done = arguments[0]; (${TIME_IMAGE})(${JSON.stringify(model)}).then(done);`,
    );
    showImage("the desktop web view", image);
  } finally {
    await app.close();
    app.user.remove();
  }
} else {
  console.log("report image in the desktop web view: skipped (needs the built program and a display)");
}

console.log(allOk ? "all report targets met" : "some report targets missed");
