// Hostile stock files: each must end quickly with a Korean message and little extra memory. Every bomb runs in
// its own process so that its peak memory is its own. Run: npx tsx bench/bombs.stress.ts (make stress runs it).
import { spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { appendSheet, newWorkbook, sheetFromRows, writeXlsx } from "../ui/spreadsheet";
import { UploadEngine } from "../ui/import";
import { repeatedDeflate, unzip, zip } from "../ui/import/testZip";

const SHEET = "xl/worksheets/sheet1.xml";

function workbookWithSheet(
  change: (xml: string) => { data: Uint8Array; deflated?: Uint8Array; declaredSize?: number },
) {
  const book = newWorkbook();
  appendSheet(
    book,
    sheetFromRows([
      ["품명", "Lot", "창고", "수량"],
      ["PA6", "250101-1", "1창고", 5],
    ]),
    "재고",
  );
  return zip(
    unzip(writeXlsx(book)).map((p) =>
      p.name === SHEET ? { ...p, ...change(new TextDecoder().decode(p.data)) } : p,
    ),
  );
}

const utf8 = (text: string) => new TextEncoder().encode(text);
const megabyte = new Uint8Array(1024 * 1024).fill(0x20);

const BOMBS: Record<string, () => { fileName: string; bytes: Uint8Array }> = {
  "declared range A1:XFD1048576": () => ({
    fileName: "dimension.xlsx",
    bytes: workbookWithSheet((xml) => ({
      data: utf8(xml.replace(/<dimension ref="[^"]*"\/>/, '<dimension ref="A1:XFD1048576"/>')),
    })),
  }),
  "sheet unzipping to 1.5 GB": () => ({
    fileName: "inflate.xlsx",
    bytes: workbookWithSheet(() => ({
      data: new Uint8Array(0),
      deflated: repeatedDeflate(megabyte, 1536),
      declaredSize: 1536 * 1024 * 1024,
    })),
  }),
  "entity expansion": () => ({
    fileName: "entities.xlsx",
    bytes: workbookWithSheet((xml) => ({
      data: utf8(
        '<?xml version="1.0"?><!DOCTYPE x [' +
          Array.from({ length: 10 }, (_, i) => `<!ENTITY e${i + 1} "${`&e${i};`.repeat(10)}">`)
            .join("")
            .replace("&e0;", "lol") +
          "]>" +
          xml.replace(/^<\?xml[^>]*\?>/, "").replace("<v>PA6</v>", "<v>&e10;</v>"),
      ),
    })),
  }),
  "200 MB CSV of one line": () => ({
    fileName: "line.csv",
    bytes: new Uint8Array(200 * 1024 * 1024).fill(0x61),
  }),
  "90 MB CSV of one line of fields": () => ({
    fileName: "fields.csv",
    bytes: utf8("a,".repeat(45 * 1024 * 1024)),
  }),
  "HTML with 10^6 nested tags": () => ({
    fileName: "nested.xls",
    bytes: utf8(
      `<html><body><table><tr><td>품명</td><td>${"<b>".repeat(1e6)}x${"</b>".repeat(1e6)}</td></tr></table></body></html>`,
    ),
  }),
};

function runOne(name: string): void {
  const { fileName, bytes } = BOMBS[name]();
  const before = process.memoryUsage().rss;
  const started = performance.now();
  let outcome: string;
  try {
    new UploadEngine().handle({
      kind: "openFile",
      fileName,
      bytes: bytes.buffer as ArrayBuffer,
      month: "2026-11",
    });
    outcome = "읽음";
  } catch (e) {
    outcome = (e as Error).message;
  }
  const ms = performance.now() - started;
  const extra = (process.resourceUsage().maxRSS * 1024 - before) / 1024 / 1024;
  console.log(JSON.stringify({ name, ms: Math.round(ms), extraMb: Math.max(0, Math.round(extra)), outcome }));
}

const only = process.argv[2];
if (only !== undefined) {
  runOne(only);
} else {
  console.log("bomb | time (target < 3 s) | extra memory (target < 300 MB) | message");
  for (const name of Object.keys(BOMBS)) {
    const run = spawnSync("npx", ["tsx", fileURLToPath(import.meta.url), name], { encoding: "utf8" });
    const line = run.stdout.trim().split("\n").pop() ?? "";
    try {
      const r = JSON.parse(line) as { ms: number; extraMb: number; outcome: string };
      console.log(`${name} | ${(r.ms / 1000).toFixed(2)} s | +${r.extraMb} MB | ${r.outcome}`);
    } catch {
      console.log(`${name} | failed: ${run.stderr.trim().split("\n").pop()}`);
    }
  }
}
