import { describe, expect, it } from "vitest";
import {
  detectIssues,
  evaluateRows,
  DEFAULT_SETTINGS,
  type ImportIssue,
  type ImportReport,
  type StockRow,
  type StockSnapshot,
} from "../core";
import { inspectionCount } from "../shell";
import {
  checkExportTables,
  checkSummary,
  editLogTable,
  importGroups,
  issueGroups,
  localMinute,
  shownIssueNote,
  sourceColumnsLine,
  uploadLogTable,
} from "./checkModel";
import { monthSnapshot } from "../core/fixtures";

function row(i: number, over: Partial<StockRow> = {}): StockRow {
  return { itemName: "설탕", lot: "240101001", warehouse: "A", qty: 10, uid: `o${i}`, src: i + 2, ...over };
}

function snapshot(rows: StockRow[], importReport: ImportReport | null = null): StockSnapshot {
  return monthSnapshot("2025-03", rows, { baseDate: "2025-03-31", fileName: "재고.xlsx", importReport });
}

function issue(kind: ImportIssue["kind"], excelRow: number, uid?: string): ImportIssue {
  return { kind, excelRow, itemName: "설탕", lot: "", warehouse: "A", qtyRaw: "", qty: null, note: "", uid };
}

function report(issues: ImportIssue[]): ImportReport {
  return {
    fileName: "재고.xlsx",
    source: "file",
    sheet: "재고",
    headerRow: 4,
    columns: { qty: "재고량", itemName: "품목명", lot: "LOT", warehouse: "창고" },
    columnSum: 30,
    totalRowsQty: 0,
    nonPositiveQty: 0,
    importedQty: 30,
    importedRows: 3,
    sourceRows: 1234,
    issues,
  };
}

const checksOf = (snap: StockSnapshot) =>
  detectIssues(evaluateRows(snap, DEFAULT_SETTINGS, {}), null, snap.baseDate);

describe("inspection count and report tables", () => {
  it("reads a month without import report as one uploaded by the old version", () => {
    const snap = snapshot([row(0), row(1, { itemName: " ", src: undefined }), row(2, { qty: 0 })]);
    const checks = checksOf(snap);
    expect(inspectionCount(checks, snap)).toBe(2);
    expect(checkSummary(snap, 2)).toEqual({
      imported: 3,
      importedSub: "원본 정보 없음 (v1.0 업로드)",
      excluded: 0,
      warnings: 2,
      edits: 0,
      logEntries: 0,
    });
    const tables = checkExportTables(snap, checks, 20, "kg");
    expect(tables.map((t) => t.title)).toEqual(["점검항목", "직접수정내역"]);
    expect(tables[0].rows.map((r) => [r.id, r.cells.kind, r.cells.src, r.cells.note])).toEqual([
      ["blankItem-o1-0", "품명 빈칸", null, "품명 빈칸"],
      ["nonPositive-o2-1", "수량 0 이하", 4, "수량 0"],
    ]);
  });

  it("counts excluded lines without quantity in the inspection count, but never total lines", () => {
    const rep = report([
      issue("mergedDup", 9, "o0"),
      issue("excludedTotal", 30),
      issue("excludedNonPositive", 12),
      issue("qtyText", 5, "o1"),
      issue("excludedNoQty", 7),
      issue("excludedNoQty", 6),
      issue("otherSheet", 0),
    ]);
    const snap = snapshot([row(0), row(1), row(2)], rep);
    expect(inspectionCount([], snap)).toBe(3);
    expect(checkSummary(snap, 0)).toMatchObject({
      imported: 3,
      importedSub: "원본 데이터 1,234행 중",
      excluded: 4,
    });

    const tables = checkExportTables(snap, [], 30, "kg");
    expect(tables.map((t) => t.title)).toEqual(["수량대사", "점검항목", "업로드처리내역", "직접수정내역"]);
    expect(uploadLogTable(rep).rows.map((r) => [r.id, r.cells.row])).toEqual([
      ["excludedNoQty-6-0", 6],
      ["excludedNoQty-7-1", 7],
      ["excludedNonPositive-12-2", 12],
      ["excludedTotal-30-3", 30],
      ["qtyText-5-4", 5],
      ["mergedDup-9-5", 9],
      ["otherSheet-0-6", null],
    ]);
    expect(importGroups(rep).map((g) => [g.kind, g.mark, g.warn, g.count, g.uids, g.openAtFirst])).toEqual([
      ["excludedNoQty", "제외", true, 2, [], true],
      ["excludedNonPositive", "제외", true, 1, [], true],
      ["excludedTotal", "제외", false, 1, [], false],
      ["qtyText", "보정", false, 1, ["o1"], false],
      ["mergedDup", "합산", false, 1, ["o0"], false],
      ["otherSheet", "참고", false, 1, [], true],
    ]);
    expect(sourceColumnsLine(rep)).toBe(
      "시트 '재고' · 제목행 4행 · 열: 품명=‘품목명’, Lot=‘LOT’, 창고=‘창고’, 수량=‘재고량’",
    );
  });

  it("shows 200 of 250 Lot-format issues, closed at first, and exports all of them", () => {
    const rows = Array.from({ length: 250 }, (_, i) => row(i, { lot: `X-${i}` }));
    const snap = snapshot(rows);
    const checks = checksOf(snap);
    const groups = issueGroups(checks);
    expect(groups.map((g) => [g.info.kind, g.issues.length, g.openAtFirst])).toEqual([
      ["blankItem", 0, false],
      ["noLot", 0, false],
      ["lotFormat", 250, false],
      ["futureLot", 0, false],
      ["nonPositive", 0, false],
      ["qtyIncrease", 0, false],
    ]);
    expect([groups[2].shown.length, groups[2].rest, groups[2].qtySum]).toEqual([200, 50, 2500]);
    expect(checkExportTables(snap, checks, 2500, "kg")[0].rows).toHaveLength(250);
    expect(inspectionCount(checks, snap)).toBe(250);
  });

  it("opens warning groups of up to 30 issues but never the information group", () => {
    const snap = snapshot([row(0, { itemName: "" }), row(1, { qty: 30 })]);
    const prev = evaluateRows(snapshot([row(1, { qty: 10 })]), DEFAULT_SETTINGS, {});
    const checks = detectIssues(evaluateRows(snap, DEFAULT_SETTINGS, {}), prev, snap.baseDate);
    const open = issueGroups(checks).filter((g) => g.openAtFirst);
    expect(open.map((g) => g.info.kind)).toEqual(["blankItem"]);
    expect(issueGroups(checks)[5].issues).toHaveLength(1);
  });

  it("words an increase in the unit shown, from the same kilogram figures", () => {
    const snap = snapshot([row(0, { qty: 30 })]);
    const prev = evaluateRows(snapshot([row(0, { qty: 10 })]), DEFAULT_SETTINGS, {});
    const [increase] = detectIssues(evaluateRows(snap, DEFAULT_SETTINGS, {}), prev, snap.baseDate);
    expect(increase.note).toBe("전월 10 → 당월 30 (품명·Lot 합계)");
    expect(shownIssueNote(increase, "t")).toBe("전월 0.01 → 당월 0.03 (품명·Lot 합계)");
    const exported = checkExportTables(snap, [increase], 30, "t")[0].rows[0].cells;
    expect([exported.qty, exported.note]).toEqual([0.03, "전월 0.01 → 당월 0.03 (품명·Lot 합계)"]);
  });
});

describe("manual edit log", () => {
  it("lists entries newest first with their row texts", () => {
    const before = row(3, { qty: 1.5 });
    const snap = {
      edits: {
        modified: {},
        deleted: [],
        added: [],
        log: [
          {
            action: "edit" as const,
            uid: "o3",
            before,
            after: { ...before, qty: 2 },
            at: "2025-04-01T01:00:00.000Z",
          },
          {
            action: "add" as const,
            uid: "a1",
            after: row(9, { itemName: "", src: undefined }),
            at: "2025-04-02T01:00:00.000Z",
          },
          { action: "delete" as const, uid: "o3", before, at: "2025-04-02T01:00:00.000Z" },
        ],
      },
    };
    const table = editLogTable(snap);
    expect(table.rows.map((r) => [r.id, r.cells.action, r.cells.src, r.cells.before, r.cells.after])).toEqual(
      [
        ["2025-04-02T01:00:00.000Z-0", "삭제", 5, "설탕 / A / 240101001 / 수량 1.5", ""],
        ["2025-04-02T01:00:00.000Z-1", "추가", null, "", "(품명 빈칸) / A / 240101001 / 수량 10"],
        [
          "2025-04-01T01:00:00.000Z-2",
          "수정",
          5,
          "설탕 / A / 240101001 / 수량 1.5",
          "설탕 / A / 240101001 / 수량 2",
        ],
      ],
    );
    expect(table.rows[0].cells.at).toBe(localMinute("2025-04-02T01:00:00.000Z"));
    expect(localMinute("2025-04-02T01:00:00.000Z")).toMatch(/^2025-04-0[12] \d\d:00$/);
    expect(editLogTable({ edits: null }).rows).toEqual([]);
  });
});
