// Upload preview speed for a month of 20,000 stock lines: reading the workbook (in the upload worker),
// re-extracting after a preview change (in the worker), copying the answer back to the window's thread, and
// the Lot checks the window computes from it. Run: npx tsx bench/upload.bench.ts
import { cpus, loadavg } from "node:os";
import { performance } from "node:perf_hooks";
import { DEFAULT_SETTINGS } from "../ui/core";
import { appendSheet, newWorkbook, sheetFromRows, writeXlsx, type WriteValue } from "../ui/spreadsheet";
import { UploadEngine, paramsOf } from "../ui/import";
import type { Extraction, OpenResult } from "../ui/import";
import { previewLotIssues } from "../ui/data";

const LINES = 20_000;
const RUNS = 15;

function workbook(): ArrayBuffer {
  const rows: WriteValue[][] = [
    ["원료 재고 현황"],
    [],
    ["품번", "품명", "창고", "Lot", "재고수량", "단위", "금액"],
  ];
  for (let i = 0; i < LINES; i++) {
    const yy = 20 + (i % 6);
    const mm = String(1 + (i % 12)).padStart(2, "0");
    const dd = String(1 + (i % 28)).padStart(2, "0");
    rows.push([
      `RM${String(i % 900).padStart(4, "0")}`,
      `원료${i % 900}`,
      `${1 + (i % 7)}창고`,
      `${yy}${mm}${dd}${String(i).padStart(4, "0")}`,
      i % 50 === 0 ? 0 : Math.round(((i * 7919) % 100000) / 7) / 10,
      "kg",
      i * 13,
    ]);
  }
  rows.push(["", "합계", "", "", 123456, "", ""]);
  const book = newWorkbook();
  appendSheet(book, sheetFromRows(rows), "재고");
  const bytes = writeXlsx(book);
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

const ms = (v: number) => `${v.toFixed(1)} ms`;

const bytes = workbook();
const engine = new UploadEngine();
let t = performance.now();
const opened = engine.handle({
  kind: "openFile",
  fileName: "재고_20000.xlsx",
  bytes,
  month: "2025-03",
}) as OpenResult;
const openMs = performance.now() - t;

const cpuMs = () => {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
};
const totalCpuMs: number[] = [];
const extractMs: number[] = [];
const copyMs: number[] = [];
const checkMs: number[] = [];
const totalMs: number[] = [];
let upload = opened.upload;
for (let i = 0; i < RUNS; i++) {
  // Alternate the changes the preview makes: a column assignment and the exclusion switch.
  upload = {
    ...upload,
    skipNonPositive: i % 2 === 0,
    mapping: { ...upload.mapping, unit: i % 3 === 0 ? -1 : 5 },
  };
  const c0 = cpuMs();
  t = performance.now();
  const ex = engine.handle({ kind: "extract", params: paramsOf(upload) }) as Extraction;
  const t1 = performance.now();
  const copied = structuredClone(ex);
  const t2 = performance.now();
  previewLotIssues(copied.rows, upload.baseDate, DEFAULT_SETTINGS, {});
  const t3 = performance.now();
  totalCpuMs.push(cpuMs() - c0);
  extractMs.push(t1 - t);
  copyMs.push(t2 - t1);
  checkMs.push(t3 - t2);
  totalMs.push(t3 - t);
}

console.log(`upload preview, ${LINES.toLocaleString("en")} lines (median of ${RUNS}):`);
console.log(
  `  machine: ${cpus().length} cores, load average ${loadavg()[0].toFixed(1)} (figures scale with load)`,
);
console.log(`  read workbook + first extraction (worker): ${ms(openMs)}`);
console.log(`  re-extraction (worker):                    ${ms(median(extractMs))}`);
console.log(`  answer copied to the window thread:        ${ms(median(copyMs))}`);
console.log(`  Lot checks (window thread):                ${ms(median(checkMs))}`);
console.log(`  change → preview ready:                    ${ms(median(totalMs))} (goal 300 ms)`);
console.log(
  `  change → preview ready, CPU time:          ${ms(median(totalCpuMs))} (less affected by other load)`,
);
