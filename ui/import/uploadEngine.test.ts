import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { appendSheet, newWorkbook, sheetFromRows, writeXlsx } from "../spreadsheet";
import { UploadClient, inlinePort, type UploadPort } from "./uploadClient";
import { PASTE_SHEET, UploadEngine, paramsOf } from "./uploadEngine";
import type { Extraction, OpenResult, UploadReply } from "./uploadProtocol";

function fixture(name: string): ArrayBuffer {
  const buf = readFileSync(new URL(`./fixtures/${name}`, import.meta.url));
  return buf.buffer.slice(buf.byteOffset, buf.byteOffset + buf.byteLength);
}

function openFixture(engine: UploadEngine): OpenResult {
  return engine.handle({
    kind: "openFile",
    fileName: "stock.xlsx",
    bytes: fixture("stock.xlsx"),
    month: "2025-03",
  }) as OpenResult;
}

describe("UploadEngine", () => {
  it("opens a workbook on its largest sheet and sends back rows, report and the first source lines only", () => {
    const engine = new UploadEngine();
    const { upload, extraction } = openFixture(engine);
    expect(upload.sheet).toBe("재고");
    expect(upload.sheetNames).toEqual(["재고", "전월"]);
    expect(upload.sheetRows).toEqual({ 재고: 17, 전월: 5 });
    expect(upload.headerRow).toBe(3);
    expect(upload.baseDate).toBe("2025-03-31");
    expect(upload).not.toHaveProperty("grids");
    expect(extraction.columnCount).toBe(8);
    expect(extraction.headerCells[1]).toBe("품명");
    expect(extraction.lines).toHaveLength(10);
    expect(extraction.lines[0][1]).toBe("설탕");
    expect(extraction.rows.length).toBeGreaterThan(0);
    // The other sheet holds stock-like lines: its notice is appended to the report.
    expect(extraction.report.issues.filter((i) => i.kind === "otherSheet")).toHaveLength(1);
  });

  it("re-extracts with a forced line and re-detects on another sheet", () => {
    const engine = new UploadEngine();
    const { upload, extraction } = openFixture(engine);
    const zeroLine = extraction.report.issues.find((i) => i.kind === "excludedNonPositive")!;
    const forced = engine.handle({
      kind: "extract",
      params: { ...paramsOf(upload), forceInclude: [zeroLine.excelRow] },
    }) as Extraction;
    expect(forced.rows.length).toBe(extraction.rows.length + 1);
    expect(forced.report.issues.some((i) => i.excelRow === zeroLine.excelRow)).toBe(false);

    const detected = engine.handle({ kind: "detect", sheet: "전월" });
    expect(detected).toEqual({
      headerRow: 2,
      mapping: expect.objectContaining({ itemName: 0, lot: 1, qty: 2 }),
    });
  });

  it("takes a pasted grid as the one sheet of the upload", () => {
    const engine = new UploadEngine();
    const grid = [
      ["품명", "Lot", "창고", "수량"],
      ["설탕", "250105001", "1창고", "10"],
    ];
    const { upload, extraction } = engine.handle({
      kind: "openGrid",
      fileName: "붙여넣기_20250331_0900",
      grid,
      month: "2025-03",
      source: "paste-text",
    }) as OpenResult;
    expect(upload.sheetNames).toEqual([PASTE_SHEET]);
    expect(upload.source).toBe("paste-text");
    expect(extraction.rows).toEqual([expect.objectContaining({ itemName: "설탕", qty: 10, uid: "o0" })]);
  });

  it("fails with the reader's message for an unreadable file and for requests without an upload", () => {
    const engine = new UploadEngine();
    const garbage = new TextEncoder().encode("<html><table><tr><td>x").buffer as ArrayBuffer;
    expect(() =>
      engine.handle({ kind: "openFile", fileName: "broken.xls", bytes: garbage, month: "2025-03" }),
    ).toThrow();
    expect(() => engine.handle({ kind: "detect", sheet: "x" })).toThrow("업로드할 파일이 없습니다.");
  });

  it("reads a generated workbook with the sheet that has the most rows", () => {
    const book = newWorkbook();
    appendSheet(book, sheetFromRows([["메모"]]), "안내");
    appendSheet(
      book,
      sheetFromRows([
        ["품명", "Lot", "수량"],
        ["설탕", "250105001", 5],
        ["전분", "240612002", 7],
      ]),
      "재고",
    );
    const bytes = writeXlsx(book);
    const engine = new UploadEngine();
    const { upload } = engine.handle({
      kind: "openFile",
      fileName: "재고_2025-03-15.xlsx",
      bytes: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer,
      month: "2025-03",
    }) as OpenResult;
    expect(upload.sheet).toBe("재고");
    expect(upload.baseDate).toBe("2025-03-15");
  });
});

describe("UploadClient", () => {
  async function opened() {
    const client = new UploadClient(inlinePort());
    const { upload } = await client.openGrid(
      "p",
      [
        ["품명", "Lot", "수량"],
        ["설탕", "250105001", "0"],
      ],
      "2025-03",
      "paste-text",
    );
    return { client, upload };
  }

  it("answers only the newest of several quick extraction requests", async () => {
    const { client, upload } = await opened();
    const first = client.extract({ ...paramsOf(upload), skipNonPositive: true });
    const second = client.extract({ ...paramsOf(upload), skipNonPositive: false });
    const third = client.extract({ ...paramsOf(upload), skipNonPositive: false, forceInclude: [2] });
    const [a, b, c] = await Promise.all([first, second, third]);
    expect(a).toBeNull(); // superseded while it ran
    expect(b).toBeNull(); // replaced in the queue
    expect(c?.rows).toHaveLength(1);
  });

  it("rejects with the engine's message and keeps working afterwards", async () => {
    const { client, upload } = await opened();
    await expect(client.detect("없는 시트")).resolves.toEqual(expect.objectContaining({ headerRow: 0 }));
    client.drop();
    await expect(client.extract(paramsOf(upload))).rejects.toThrow("업로드할 파일이 없습니다.");
    await expect(client.openGrid("p", [["품명"], ["a"]], "2025-03", "paste-text")).resolves.toBeTruthy();
  });

  it("moves to the engine on this thread when the worker cannot start", async () => {
    let reply: (r: UploadReply) => void = () => undefined;
    const dead: UploadPort = { post: () => undefined, onReply: (h) => (reply = h), close: () => undefined };
    const client = new UploadClient(dead, () => inlinePort());
    const opening = client.openGrid(
      "p",
      [
        ["품명", "Lot", "수량"],
        ["설탕", "250105001", "3"],
      ],
      "2025-03",
      "paste-text",
    );
    reply({ id: -1, ok: false, message: "module workers unsupported" });
    await expect(opening).resolves.toMatchObject({
      extraction: { rows: [expect.objectContaining({ qty: 3 })] },
    });
  });

  it("reports a crash after the worker said it runs instead of reading the file again on this thread", async () => {
    let reply: (r: UploadReply) => void = () => undefined;
    const port: UploadPort = { post: () => undefined, onReply: (h) => (reply = h), close: () => undefined };
    let fellBack = false;
    const client = new UploadClient(port, () => {
      fellBack = true;
      return inlinePort();
    });
    reply({ id: 0, ok: true, value: null });
    const opening = client.openFile("bomb.xlsx", new ArrayBuffer(8), "2025-03");
    reply({ id: -1, ok: false, message: "Out of memory" });
    await expect(opening).rejects.toThrow("Out of memory");
    expect(fellBack).toBe(false);
  });

  it("fails every waiting request when the worker crashes", async () => {
    let reply: (r: UploadReply) => void = () => undefined;
    const port: UploadPort = { post: () => undefined, onReply: (h) => (reply = h), close: () => undefined };
    const client = new UploadClient(port);
    const waiting = client.detect("재고");
    reply({ id: -1, ok: false, message: "worker failed" });
    await expect(waiting).rejects.toThrow("worker failed");
  });
});
