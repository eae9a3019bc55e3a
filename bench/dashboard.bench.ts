// Times the dashboard and the inspection report: `npx tsx bench/dashboard.bench.ts` (or `make bench`).
// Part one runs the pure models in Node on generated months; part two starts the built preview in Chromium
// with 24 stored months and reads the time until the dashboard is drawn. Figures are medians of warm runs,
// printed beside their targets.
import "./productionReact";
import { preview, type PreviewServer } from "vite";
import { launchChromium } from "../e2e/browser/chromium";
import {
  DEFAULT_SETTINGS,
  detectIssues,
  evaluateRows,
  lotActions,
  makeLotKey,
  monthFlows,
  sortBuckets,
  planStatusOf,
  statusAtMonth,
  stockOutlook,
  type EvaluatedRow,
  type LotRecords,
  type SnapshotMeta,
  type StockRow,
  type StockSnapshot,
} from "../ui/core";
import { importGroups, issueGroups } from "../ui/data";
import { inspectionCount } from "../ui/shell";
import { createMemoryBridge, saveSnapshot } from "../ui/storage";
import {
  measureDisplay,
  flowStrip,
  headlineFigures,
  planProgress,
  todoCards,
  topItems,
  createRatioSeries,
  trendInput,
} from "../ui/dashboard";
import { TrendChart, type TrendInput } from "../ui/charts";
import { createElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";

const ROWS = 20_000;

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

/** Month `i` (0 = 2023-01): Lots received up to five years before it, a tenth replaced every month. */
function monthRows(i: number): Omit<StockRow, "uid">[] {
  const base = random(7);
  const fresh = random(100 + i);
  const rows: Omit<StockRow, "uid">[] = [];
  for (let n = 0; n < ROWS; n++) {
    const next = n % 10 === i % 10 ? fresh : base;
    const ageMonths = Math.floor(next() * 60);
    const total = 2023 * 12 + i - ageMonths;
    const yy = String(Math.floor(total / 12) % 100).padStart(2, "0");
    const mm = String((total % 12) + 1).padStart(2, "0");
    const dd = String(1 + Math.floor(next() * 28)).padStart(2, "0");
    rows.push({
      itemName: `원료-${String(Math.floor(next() * 900)).padStart(4, "0")}`,
      // The newest of 24 months carries about 5,000 undated Lots for the inspection report.
      lot:
        next() < (i === 23 ? 0.25 : 0.05)
          ? `IMP-${n}`
          : `${yy}${mm}${dd}-${String(n % 997).padStart(3, "0")}`,
      warehouse: `창고${String(1 + Math.floor(next() * 12)).padStart(2, "0")}`,
      qty: next() < 0.01 ? 0 : Math.round(next() * 500000) / 100,
      src: n + 2,
    });
  }
  return rows;
}

function snapshot(i: number): StockSnapshot {
  const m = monthAt(i);
  const rows = monthRows(i).map((r, n) => ({ ...r, uid: `o${n}` }));
  return {
    month: m,
    baseDate: `${m}-28`,
    fileName: `재고_${m}.xlsx`,
    importedAt: `${m}-28T00:00:00.000Z`,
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

let allMet = true;
function report(label: string, ms: number, target: number): void {
  const met = ms < target;
  allMet &&= met;
  console.log(
    `  ${label.padEnd(52)} ${ms.toFixed(1).padStart(8)} ms   목표 < ${target} ms ${met ? "✓" : "✗"}`,
  );
}

/** The trend chart as the dashboard draws it: its drawing model and the SVG made from it. */
function drawTrend(input: TrendInput): string {
  return renderToStaticMarkup(
    createElement(TrendChart, { input, imageName: "", saveFile: async () => null, toast: () => {} }),
  );
}

async function models(): Promise<void> {
  console.log(`모델 (Node, CPU 시간 중앙값): 월 ${ROWS.toLocaleString("ko-KR")}행`);
  const months = Array.from({ length: 12 }, (_, i) => snapshot(i));
  const snapshots = Object.fromEntries(months.map((s) => [s.month, s]));
  const index = months.map((s) => ({ month: s.month }) as SnapshotMeta);
  const settings = DEFAULT_SETTINGS;
  const lots: LotRecords = {};
  for (const r of months[11].rows.slice(0, 2000)) {
    const key = makeLotKey(r.itemName, r.lot);
    lots[key] = { key, itemName: r.itemName, lot: r.lot, status: "use", updatedAt: "" };
  }
  const input = {
    index,
    curMonth: months[11].month,
    snapshots,
    buckets: settings.buckets,
    ageMethod: settings.ageMethod,
    lots,
  };
  report(
    "비율 추이 12개월 (처음 계산)",
    time(5, () => createRatioSeries()(input)),
    200,
  );
  const warm = createRatioSeries();
  warm(input);
  let flip = false;
  report(
    "비율 추이 12개월 (계획만 바뀐 뒤)",
    time(9, () => {
      flip = !flip;
      const first = Object.keys(lots)[0];
      return warm({
        ...input,
        lots: { ...lots, [first]: { ...lots[first], status: flip ? "scrap" : "use" } },
      });
    }),
    5,
  );

  const cur = evaluateRows(months[11], settings, lots);
  const cmp = evaluateRows(months[10], settings, lots);
  const statusAt = statusAtMonth([], lots, months[10].month);
  const statusOf = planStatusOf(lots);
  const checks = detectIssues(cur, cmp, months[11].baseDate);
  const sorted = sortBuckets(settings.buckets);
  const display = measureDisplay("qty", months[11], 2, "kg");
  const rest = (rows: EvaluatedRow[], prev: EvaluatedRow[]) => {
    headlineFigures(rows, prev, "qty");
    flowStrip(monthFlows(rows, prev), months[10].month, months[11].month, display);
    const actions = lotActions(
      rows,
      prev,
      statusOf,
      statusAt,
      settings.buckets,
      settings.ageMethod,
      months[11].baseDate,
    );
    todoCards(actions, settings.statuses, sorted, months[10].month, "qty");
    topItems(rows, prev, "qty");
    planProgress(rows, statusOf, settings.statuses, "qty");
    inspectionCount(checks, months[11]);
  };
  report(
    "대시보드 나머지 (2개월)",
    time(9, () => rest(cur, cmp)),
    50,
  );
  const core = time(9, () => {
    monthFlows(cur, cmp);
    lotActions(cur, cmp, statusOf, statusAt, settings.buckets, settings.ageMethod, months[11].baseDate);
  });
  console.log(`    그중 코어의 장기 흐름·할 일 Lot                     ${core.toFixed(1).padStart(8)} ms`);

  // After a month switch the stored months' bars come from the series' cache; the outlook of the new
  // month, the chart's drawing model and its SVG are made afresh.
  const series = warm(input);
  const switched = () =>
    trendInput(
      series,
      stockOutlook({
        rows: cur,
        curMonth: months[11].month,
        baseDate: months[11].baseDate,
        buckets: settings.buckets,
        ageMethod: settings.ageMethod,
        duePlans: null,
      }),
      sorted,
      settings.targetRatio,
      display,
    );
  // The drawing code is fetched when a chart first shows; the dashboard pays that once per run.
  drawTrend(switched());
  await new Promise((resolve) => setTimeout(resolve, 100));
  if (!drawTrend(switched()).includes("<svg")) throw new Error("추이 차트를 그리지 못했습니다");
  report(
    "추이 차트: 월 전환 뒤 6개월 전망 + 그리기 (SVG)",
    time(9, () => drawTrend(switched())),
    16,
  );

  const issueRows = cur.slice(0, 5000).map((r) => ({ ...r, lot: `X-${r.uid}`, receivedDate: null }));
  const many = detectIssues(issueRows, null, months[11].baseDate);
  const withReport: StockSnapshot = {
    ...months[11],
    importReport: {
      fileName: "",
      source: "file",
      sheet: "재고",
      headerRow: 1,
      columns: {},
      columnSum: 0,
      totalRowsQty: 0,
      nonPositiveQty: 0,
      importedQty: 0,
      importedRows: ROWS,
      sourceRows: ROWS,
      issues: Array.from({ length: 5000 }, (_, n) => ({
        kind: "qtyText" as const,
        excelRow: n + 2,
        itemName: "원료",
        lot: "",
        warehouse: "",
        qtyRaw: "1kg",
        qty: 1,
        note: "",
      })),
    },
  };
  report(
    "점검 보고 모델 (점검 5,000건 + 업로드 5,000건)",
    time(9, () => {
      issueGroups(many);
      importGroups(withReport.importReport!);
    }),
    100,
  );
}

/** 24 stored months as the preview keeps them in local storage. */
async function storedMonths(): Promise<Record<string, string>> {
  const bridge = createMemoryBridge();
  let index: SnapshotMeta[] = [];
  for (let i = 0; i < 24; i++) index = await saveSnapshot(bridge, snapshot(i), index);
  return Object.fromEntries([...bridge.files].map(([name, text]) => [`kestrova:${name}`, text]));
}

async function startUp(): Promise<void> {
  const files = await storedMonths();
  const size = Object.values(files).reduce((s, v) => s + v.length, 0);
  console.log(
    `\n시작 (Chromium, 빌드된 미리보기): 24개월 × ${ROWS.toLocaleString("ko-KR")}행, ${(size / 1e6).toFixed(1)}M자`,
  );
  const server: PreviewServer = await preview({
    logLevel: "error",
    preview: { port: 0, strictPort: false },
  });
  const browser = await launchChromium();
  try {
    const address = server.httpServer.address();
    if (address === null || typeof address === "string") throw new Error("preview server has no port");
    const samples: { wall: number; cpu: number }[] = [];
    const checkTab: { wall: number; cpu: number }[] = [];
    for (let run = 0; run < 4; run++) {
      const context = await browser.newContext({ locale: "ko-KR", viewport: { width: 1600, height: 1000 } });
      // The months exceed the browser's local-storage quota, so reads of the stored files are answered
      // from memory; the interface reads and parses them exactly as it would from the storage itself.
      await context.addInitScript((seed: Record<string, string>) => {
        const read = Storage.prototype.getItem;
        Storage.prototype.getItem = function (key: string) {
          return Object.prototype.hasOwnProperty.call(seed, key) ? seed[key] : read.call(this, key);
        };
        performance.mark("seeded");
        new MutationObserver((_, observer) => {
          if (document.querySelector(".dashboard-page .dash-figures") === null) return;
          observer.disconnect();
          requestAnimationFrame(() => setTimeout(() => performance.mark("dashboard"), 0));
        }).observe(document, { childList: true, subtree: true });
      }, files);
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
      await page.goto(`http://localhost:${address.port}/`, { waitUntil: "commit", timeout: 300_000 });
      await page.waitForFunction(() => performance.getEntriesByName("dashboard").length > 0, null, {
        timeout: 300_000,
      });
      const wall = await page.evaluate(() => performance.measure("start", "seeded", "dashboard").duration);
      const { metrics } = await cdp.send("Performance.getMetrics");
      const cpu = (metrics.find((m) => m.name === "ThreadTime")?.value ?? NaN) * 1000;
      await page
        .getByRole("navigation", { name: "페이지" })
        .getByRole("button", { name: /^데이터 관리/ })
        .click();
      await page.getByText("월별 데이터").first().waitFor();
      const before = (await cdp.send("Performance.getMetrics")).metrics;
      const tabWall = await page.evaluate(
        () =>
          new Promise<number>((resolve) => {
            const tab = [...document.querySelectorAll<HTMLButtonElement>("button")].find((b) =>
              b.textContent?.startsWith("점검 보고"),
            );
            if (!tab) throw new Error("no inspection tab");
            performance.mark("tab");
            tab.click();
            requestAnimationFrame(() =>
              setTimeout(() => resolve(performance.measure("check", "tab").duration), 0),
            );
          }),
      );
      const after = (await cdp.send("Performance.getMetrics")).metrics;
      const tabCpu =
        ((after.find((m) => m.name === "ThreadTime")?.value ?? NaN) -
          (before.find((m) => m.name === "ThreadTime")?.value ?? NaN)) *
        1000;
      // The first run fills the browser's code cache; the figures are of the rest.
      if (run > 0) {
        samples.push({ wall, cpu });
        checkTab.push({ wall: tabWall, cpu: tabCpu });
      }
      await context.close();
    }
    console.log(
      `  (벽시계 중앙값 ${median(samples.map((s) => s.wall)).toFixed(0)} ms, 다른 작업의 부하 포함)`,
    );
    report(
      "시작부터 대시보드까지 (주 스레드 CPU, 저장본 주입 포함)",
      median(samples.map((s) => s.cpu)),
      1500,
    );
    console.log(
      `  (벽시계 중앙값 ${median(checkTab.map((s) => s.wall)).toFixed(0)} ms, 다른 작업의 부하 포함)`,
    );
    report(
      "점검 보고 탭 열기, 점검 약 5,000건 (클릭부터 그리기까지 CPU)",
      median(checkTab.map((s) => s.cpu)),
      100,
    );
  } finally {
    await browser.close();
    await server.close();
  }
}

await models();
await startUp();
console.log(allMet ? "\n모든 목표 달성" : "\n목표에 못 미친 항목이 있습니다");
