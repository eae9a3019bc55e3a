// Stock file import speed on 50,000-line files, beside the spreadsheet library reading the same file alone.
// Run: npx tsx bench/import.bench.ts (make bench runs every bench this way).
import * as XLSX from "@e965/xlsx";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { detectHeader, extractRows, fixHtmlNumbers, htmlTableText, readStockFile } from "../ui/import";
import { type Grid } from "../ui/spreadsheet";

const ROWS = 50_000;
const HEADER = ["품번", "품명", "Lot No.", "창고", "재고수량", "단위", "재고금액", "비고"];
const NAMES = Array.from(
  { length: 400 },
  (_, i) => `원료${["가", "나", "다", "라", "마"][i % 5]} ${i}호 분말`,
);
const WAREHOUSES = ["1창고", "2창고", "3창고", "외주창고", "원료창고"];

/**
 * A second copy of the library for writing the test files only. Under Node it allocates a Buffer per record,
 * which makes writing a 50,000-line .xls take minutes; without Buffer it uses plain byte arrays.
 */
function writerLibrary(): typeof XLSX {
  const path = createRequire(import.meta.url).resolve("@e965/xlsx/xlsx.js");
  const module = { exports: {} };
  const load = new Function("module", "exports", "require", "Buffer", readFileSync(path, "utf8"));
  load(module, module.exports, createRequire(path), undefined);
  return module.exports as typeof XLSX;
}

/** Deterministic pseudo-random numbers, so every run reads the same files. */
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

/** 50,000 stock lines as an inventory export holds them: subtotals, text quantities, duplicates, decimals. */
function stockRows(): (string | number)[][] {
  const rnd = random(7);
  const rows: (string | number)[][] = [["원료 재고 현황"], ["기준일: 2025-03-31"], [], HEADER];
  let sub = 0;
  for (let i = 0; rows.length < ROWS + 4; i++) {
    if (i > 0 && i % 1000 === 0) {
      rows.push(["", "소계", "", "", sub, "", "", ""]);
      sub = 0;
      continue;
    }
    const item = Math.floor(rnd() * NAMES.length);
    const yy = 20 + Math.floor(rnd() * 6);
    const mm = 1 + Math.floor(rnd() * 12);
    const dd = 1 + Math.floor(rnd() * 28);
    const lot = `${yy}${String(mm).padStart(2, "0")}${String(dd).padStart(2, "0")}${String(i % 1000).padStart(3, "0")}`;
    const qty = Math.round(rnd() * 5_000_000) / (rnd() < 0.2 ? 1000 : 100);
    sub += qty;
    const r = rnd();
    const qtyCell: string | number =
      r < 0.03 ? qty.toLocaleString("en-US") : r < 0.04 ? `${qty}kg` : r < 0.045 ? "-" : qty;
    const dup = rnd() < 0.01 && rows.length > 10 ? rows[rows.length - 1] : null;
    rows.push(
      dup
        ? [...dup.slice(0, 4), qty, "kg", Math.round(qty * 1500), "중복"]
        : [
            `RM${String(item).padStart(4, "0")}`,
            NAMES[item],
            lot,
            WAREHOUSES[i % 5],
            qtyCell,
            "kg",
            Math.round(qty * 1500),
            "",
          ],
    );
  }
  rows.push(["", "합계", "", "", sub, "", "", ""]);
  return rows;
}

/** Code page 949 bytes, through a reverse table built from the platform's own decoder. */
function eucKrEncoder(): (text: string) => Uint8Array {
  const table = new Map<string, number>();
  const decoder = new TextDecoder("euc-kr");
  for (let lead = 0x81; lead <= 0xfe; lead++) {
    for (let trail = 0x41; trail <= 0xfe; trail++) {
      const ch = decoder.decode(new Uint8Array([lead, trail]));
      if (ch.length === 1 && ch !== "\ufffd" && !table.has(ch)) table.set(ch, (lead << 8) | trail);
    }
  }
  return (text) => {
    const out = new Uint8Array(text.length * 2);
    let n = 0;
    for (const ch of text) {
      const code = ch.charCodeAt(0);
      if (code < 0x80) out[n++] = code;
      else {
        const pair = table.get(ch) ?? 0x3f;
        if (pair > 0xff) out[n++] = pair >> 8;
        out[n++] = pair & 0xff;
      }
    }
    return out.subarray(0, n);
  };
}

function csvText(rows: (string | number)[][]): string {
  const field = (v: string | number) => {
    const s = String(v);
    return /[",\n]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
  };
  return rows.map((r) => r.map(field).join(",")).join("\r\n") + "\r\n";
}

function escapeHtml(s: string): string {
  return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

/** An inventory system's "Excel download": an HTML table with rounded texts and exact x:num values. */
function htmlText(rows: (string | number)[][]): string {
  const body = rows
    .map((r) => {
      const cells = r.map((v) =>
        typeof v === "number"
          ? `<td align="right" x:num="${v}">${v.toLocaleString("en-US", { maximumFractionDigits: 2 })}</td>`
          : `<td>${escapeHtml(v)}</td>`,
      );
      return `<tr>${cells.join("")}</tr>`;
    })
    .join("\r\n");
  return (
    '<html xmlns:x="urn:schemas-microsoft-com:office:excel"><head>' +
    '<meta http-equiv="Content-Type" content="text/html; charset=ks_c_5601-1987"></head>' +
    `<body><table border="1">\r\n${body}\r\n</table></body></html>`
  );
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

interface Timing {
  /** Median wall-clock milliseconds. */
  wall: number;
  /** Median CPU milliseconds of the process (all threads), which a busy machine disturbs less. */
  cpu: number;
}

function time(runs: number, fn: () => void): Timing {
  const wall: number[] = [];
  const cpu: number[] = [];
  for (let i = 0; i < runs; i++) {
    const c = process.cpuUsage();
    const t = performance.now();
    fn();
    wall.push(performance.now() - t);
    const used = process.cpuUsage(c);
    cpu.push((used.user + used.system) / 1000);
  }
  return { wall: median(wall), cpu: median(cpu) };
}

/** What the upload does with a file: read it, find the header, extract the rows. */
function importFile(name: string, bytes: Uint8Array): number {
  const file = readStockFile(name, bytes);
  const sheet = file.sheetNames[0];
  const grid = file.grids[sheet];
  const { headerRow, mapping } = detectHeader(grid);
  return extractRows(grid, headerRow, mapping, { fileName: name, sheet, source: file.source }).rows.length;
}

function libraryGrid(bytes: Uint8Array | string): number {
  const book =
    typeof bytes === "string"
      ? XLSX.read(bytes, { type: "string", dense: true })
      : XLSX.read(bytes, { type: "array", dense: true });
  const grid = XLSX.utils.sheet_to_json(book.Sheets[book.SheetNames[0]], {
    header: 1,
    defval: "",
    raw: true,
  });
  return grid.length;
}

/** Peak memory of a fresh process that reads one file, with our import or with the library alone. */
function childPeak(path: string, mode: "import" | "library" | "none"): { rssMb: number; rows: number } {
  const args = [...process.execArgv, fileURLToPath(import.meta.url), "--child", mode, path];
  const res = spawnSync(process.execPath, args, { encoding: "utf8" });
  if (res.status !== 0) throw new Error(`child failed: ${res.stderr}`);
  return JSON.parse(res.stdout.trim().split("\n").pop() as string);
}

function fmt(t: Timing): string {
  return `${(t.wall / 1000).toFixed(2)} s (cpu ${(t.cpu / 1000).toFixed(2)} s)`;
}

function line(label: string, value: string, target: string): void {
  console.log(`${label.padEnd(46)} ${value.padStart(22)}   target ${target}`);
}

function main(): void {
  if (process.argv[2] === "--child") {
    const [mode, path] = process.argv.slice(3);
    const bytes = new Uint8Array(readFileSync(path));
    const rows = mode === "import" ? importFile(path, bytes) : mode === "library" ? libraryGrid(bytes) : 0;
    const rssMb = process.resourceUsage().maxRSS / 1024;
    console.log(JSON.stringify({ rssMb, rows }));
    return;
  }

  const dir = mkdtempSync(join(tmpdir(), "kestrova-bench-"));
  try {
    const rows = stockRows();
    const files = {
      xlsx: join(dir, "재고_50000.xlsx"),
      xls: join(dir, "재고_50000.xls"),
      html: join(dir, "재고_50000_erp.xls"),
      csv: join(dir, "재고_50000.csv"),
    };
    const W = writerLibrary();
    const book = W.utils.book_new();
    W.utils.book_append_sheet(book, W.utils.aoa_to_sheet(rows), "재고");
    writeFileSync(
      files.xlsx,
      new Uint8Array(W.write(book, { type: "array", bookType: "xlsx", compression: true })),
    );
    writeFileSync(files.xls, new Uint8Array(W.write(book, { type: "array", bookType: "biff8" })));
    const encode = eucKrEncoder();
    writeFileSync(files.html, encode(htmlText(rows)));
    writeFileSync(files.csv, encode(csvText(rows)));
    const bytes = Object.fromEntries(
      Object.entries(files).map(([k, p]) => [k, new Uint8Array(readFileSync(p))]),
    ) as Record<keyof typeof files, Uint8Array>;

    const load = loadavg()[0].toFixed(1);
    console.log(
      `${ROWS.toLocaleString("en-US")} stock lines; medians of repeated runs; load average ${load}`,
    );
    for (const kind of ["xlsx", "xls"] as const) {
      const lib = time(3, () => libraryGrid(bytes[kind]));
      const ours = time(3, () => importFile(files[kind], bytes[kind]));
      line(`${kind}: spreadsheet library alone, file → grid`, fmt(lib), "baseline");
      line(
        `${kind}: read + header + extract`,
        fmt(ours),
        `≤ 1.2 × baseline (${(ours.wall / lib.wall).toFixed(2)} ×, cpu ${(ours.cpu / lib.cpu).toFixed(2)} ×)`,
      );
    }

    const htmlString = htmlTableText(bytes.html) as string;
    line(
      "html xls: spreadsheet library alone (decoded)",
      fmt(time(3, () => libraryGrid(htmlString))),
      "baseline",
    );
    line(
      "html xls: read + header + extract",
      fmt(time(3, () => importFile(files.html, bytes.html))),
      "< 3.50 s",
    );
    line("html xls: fixHtmlNumbers", fmt(time(5, () => fixHtmlNumbers(htmlString))), "< 0.30 s");

    line(
      "csv (code page 949): read + header + extract",
      fmt(time(5, () => importFile(files.csv, bytes.csv))),
      "< 1.00 s",
    );

    const grid: Grid = readStockFile(files.xlsx, bytes.xlsx).grids["재고"];
    const { headerRow, mapping } = detectHeader(grid);
    line("extractRows alone", fmt(time(9, () => extractRows(grid, headerRow, mapping))), "< 0.25 s");

    const idle = childPeak(files.csv, "none").rssMb;
    line("peak memory, process that only loads the file", `${Math.round(idle)} MB`, "(reference)");
    for (const kind of ["xlsx", "xls", "html", "csv"] as const) {
      const ours = childPeak(files[kind], "import").rssMb;
      const lib =
        kind === "csv" ? "" : `, library alone ${Math.round(childPeak(files[kind], "library").rssMb)} MB`;
      line(`peak memory, one ${kind} import (max RSS)`, `${Math.round(ours)} MB`, `< 300 MB${lib}`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

main();
