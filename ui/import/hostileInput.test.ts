// Random and damaged input for every reader of outside files and pastes. Each case must end in a result or
// in an Error with a message, leave Object.prototype alone, and give rows of texts and finite numbers.
// `make stress` runs each property for a set time (KESTROVA_FUZZ_SECONDS per property).
import { fc, test } from "@fast-check/vitest";
import { readFileSync, readdirSync } from "node:fs";
import { describe, expect } from "vitest";
import { DEFAULT_SETTINGS, type Settings } from "../core";
import { emptyItemGroups, parseGroupTable } from "./groups";
import { htmlTableText } from "./text";
import { readPastedHtml } from "./read";
import { buildBackup, parseBackup } from "../storage";
import { lots as someLots, row, snapshot } from "../storage/fixtures";
import type { OpenResult } from "./uploadProtocol";
import { UploadEngine } from "./uploadEngine";

const seconds = Number(process.env.KESTROVA_FUZZ_SECONDS ?? 0);
const params: fc.Parameters<never> =
  seconds > 0
    ? { seed: Date.now(), numRuns: Number.MAX_SAFE_INTEGER, interruptAfterTimeLimit: seconds * 1000 }
    : { seed: 20261216, numRuns: Number(process.env.KESTROVA_FUZZ_RUNS ?? 200) };
const caseTimeout = seconds > 0 ? seconds * 1000 + 60_000 : 120_000;

const FIXTURES = new URL("./fixtures/", import.meta.url);
const fixtures = readdirSync(FIXTURES)
  .filter((name) => !name.endsWith(".py"))
  .map((name) => ({ name, bytes: new Uint8Array(readFileSync(new URL(name, FIXTURES))) }));
const EXTENSIONS = ["xlsx", "xlsm", "xls", "csv", "txt"];

let cases = 0;
const prototypeKeys = () => Object.getOwnPropertyNames(Object.prototype).join();

/** Runs one case: a result is checked by `check`, a failure must be an Error with a message. */
function safely<T>(run: () => T, check: (value: T) => void = () => {}): void {
  cases++;
  const before = prototypeKeys();
  let value: T;
  try {
    value = run();
  } catch (e) {
    expect(e).toBeInstanceOf(Error);
    expect((e as Error).message).not.toBe("");
    expect(prototypeKeys()).toBe(before);
    return;
  }
  check(value);
  expect(prototypeKeys()).toBe(before);
}

function expectSoundRows(result: OpenResult): void {
  for (const r of result.extraction.rows) {
    for (const field of [r.itemName, r.lot, r.warehouse, r.uid]) expect(typeof field).toBe("string");
    expect(Number.isFinite(r.qty)).toBe(true);
    if (r.amount !== undefined) expect(Number.isFinite(r.amount)).toBe(true);
  }
}

function openFile(fileName: string, bytes: Uint8Array): OpenResult {
  const copy = bytes.slice();
  return new UploadEngine().handle({
    kind: "openFile",
    fileName,
    bytes: copy.buffer,
    month: "2026-11",
  }) as OpenResult;
}

const cell = fc.oneof(
  fc.string(),
  fc.constantFrom("품명", "Lot", "LOT NO", "창고", "수량", "재고량(kg)", "=1+1", '"', "\r\n", "__proto__"),
  fc.double().map(String),
);
const delimitedText = fc
  .array(fc.array(cell, { maxLength: 8 }), { maxLength: 30 })
  .chain((rows) =>
    fc
      .constantFrom("\t", ",", ";")
      .map((d) => rows.map((r) => r.map((c) => (Math.random() < 0.2 ? `"${c}"` : c)).join(d)).join("\n")),
  );

describe("hostile files and pastes", () => {
  test.prop([fc.constantFrom(...EXTENSIONS), fc.uint8Array({ minLength: 1, maxLength: 4096 })], params)(
    "random bytes under every extension",
    (ext, bytes) => safely(() => openFile(`f.${ext}`, bytes), expectSoundRows),
    caseTimeout,
  );

  test.prop(
    [
      fc.constantFrom(...fixtures),
      fc.nat(),
      fc.array(fc.tuple(fc.nat(), fc.integer({ min: 1, max: 255 })), { maxLength: 8 }),
    ],
    params,
  )(
    "truncated and bit-flipped copies of real files",
    (fixture, cut, flips) => {
      const bytes = fixture.bytes.slice(0, 1 + (cut % fixture.bytes.length));
      for (const [at, mask] of flips) bytes[at % bytes.length] ^= mask;
      safely(() => openFile(fixture.name, bytes), expectSoundRows);
    },
    caseTimeout,
  );

  test.prop([delimitedText, fc.constantFrom("csv", "txt")], params)(
    "random delimited texts with quotes and breaks",
    (text, ext) => safely(() => openFile(`t.${ext}`, new TextEncoder().encode(text)), expectSoundRows),
    caseTimeout,
  );

  const markup = fc
    .array(
      fc.oneof(
        fc.constantFrom(
          "<table>",
          "</table>",
          "<tr>",
          "</tr>",
          "<td>",
          "</td>",
          "<th>",
          '<td x:num="1e308">',
          "<b>",
          "<!--",
          "-->",
          "<script>",
          "&amp;",
          "&#0;",
        ),
        fc.string(),
      ),
      { maxLength: 60 },
    )
    .map((parts) => parts.join(""));

  test.prop([markup], params)(
    "random markup pasted or sniffed",
    (html) => {
      safely(
        () => readPastedHtml(html),
        (grid) => {
          for (const r of grid ?? [])
            for (const c of r) expect(["string", "number", "boolean"]).toContain(typeof c);
        },
      );
      safely(() => htmlTableText(new TextEncoder().encode(html)));
    },
    caseTimeout,
  );

  const backupText = JSON.stringify(
    buildBackup(DEFAULT_SETTINGS as Settings, someLots(), {
      "2026-11": snapshot("2026-11", { rows: [row({ itemName: "PA6", lot: "250101-1", qty: 5 })] }),
    }),
  );

  test.prop([fc.nat(), fc.string({ maxLength: 12 }), fc.nat()], params)(
    "mutated backups",
    (at, insert, cut) => {
      const i = at % backupText.length;
      const text = backupText.slice(0, i) + insert + backupText.slice(i + (cut % 20));
      safely(() => parseBackup(text));
    },
    caseTimeout,
  );

  test.prop([delimitedText, fc.boolean()], params)(
    "random group tables",
    (text, keep) =>
      safely(
        () => parseGroupTable(text, emptyItemGroups(), new Set(["pa6"]), keep),
        (lines) => {
          for (const l of lines) for (const f of [l.name, l.g1, l.g2]) expect(typeof f).toBe("string");
        },
      ),
    caseTimeout,
  );

  test("counts the cases", () => {
    if (seconds > 0) console.log(`fuzz cases run: ${cases} (failures are listed by the test run)`);
    expect(cases).toBeGreaterThan(0);
  });
});
