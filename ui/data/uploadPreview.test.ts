import { describe, expect, it } from "vitest";
import type { ImportIssue, ImportReport, StockRow } from "../core";
import { DEFAULT_SETTINGS } from "../core";
import { emptyMapping } from "../import";
import type { Extraction, UploadView } from "../import";
import {
  attentionCount,
  buildSnapshot,
  canSave,
  checkLines,
  columnOptions,
  excludedLines,
  lotDateHint,
  monthChips,
  monthStateTag,
  newUngroupedNames,
  previewColumns,
  previewLotIssues,
  replaceNotice,
  replaceQuestion,
  saveButtonLabel,
  saveOutcome,
  withColumn,
  withForceInclude,
  withHeaderRowNumber,
  withMonth,
  withSheet,
} from "./uploadPreview";

const mapping = { ...emptyMapping(), itemName: 0, lot: 1, warehouse: 2, qty: 3 };

function upload(over: Partial<UploadView> = {}): UploadView {
  return {
    fileName: "재고_2025-03-20.xlsx",
    sheetNames: ["재고"],
    sheetRows: { 재고: 12 },
    sheet: "재고",
    headerRow: 0,
    mapping,
    month: "2025-03",
    baseDate: "2025-03-20",
    skipNonPositive: true,
    forceInclude: [],
    source: "file",
    ...over,
  };
}

function row(over: Partial<StockRow> = {}): StockRow {
  return { itemName: "설탕", lot: "250105001", warehouse: "1창고", qty: 10, uid: "o0", ...over };
}

function issue(kind: ImportIssue["kind"], over: Partial<ImportIssue> = {}): ImportIssue {
  return {
    kind,
    excelRow: 5,
    itemName: "",
    lot: "",
    warehouse: "",
    qtyRaw: "",
    qty: null,
    note: kind,
    ...over,
  };
}

function report(issues: ImportIssue[] = []): ImportReport {
  return {
    fileName: "f",
    source: "file",
    sheet: "재고",
    headerRow: 1,
    columns: {},
    columnSum: 10,
    totalRowsQty: 0,
    nonPositiveQty: 0,
    importedQty: 10,
    importedRows: 1,
    sourceRows: 1,
    issues,
  };
}

function extraction(rows: StockRow[] = [row()], issues: ImportIssue[] = []): Extraction {
  return {
    rows,
    report: report(issues),
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    columnCount: 4,
    headerCells: ["품명", "Lot", "", "수량"],
    lines: [],
  };
}

describe("month choice", () => {
  it("offers December of the previous year as last month in January", () => {
    expect(monthChips("2025-01")).toEqual([
      { label: "이번 달 (2025년 1월)", month: "2025-01" },
      { label: "지난 달 (2024년 12월)", month: "2024-12" },
    ]);
  });

  it("tags a stored month as a replacement", () => {
    const stored = (m: string) => m === "2024-12";
    expect(monthStateTag("2024-12", stored).text).toBe("이미 등록됨 → 올리면 교체");
    expect(monthStateTag("2025-01", stored).text).toBe("새로 등록");
  });
});

describe("changing the pending upload", () => {
  it.each([
    [0, 0],
    [1, 0],
    [5, 4],
    [99, 11],
  ])("header row number %i becomes index %i and empties the include list", (shown, index) => {
    const next = withHeaderRowNumber(upload({ forceInclude: [7], headerRow: 3 }), shown);
    expect(next.headerRow).toBe(index);
    expect(next.forceInclude).toEqual([]);
    expect(next.mapping).toBe(mapping);
  });

  it("empties the include list on a column or sheet change, not on a month change", () => {
    const u = upload({ forceInclude: [7] });
    expect(withColumn(u, "warehouse", -1).forceInclude).toEqual([]);
    expect(withSheet(u, "전월", 2, mapping)).toMatchObject({ sheet: "전월", headerRow: 2, forceInclude: [] });
    expect(withMonth(u, "2025-02")).toMatchObject({
      month: "2025-02",
      baseDate: "2025-02-28",
      forceInclude: [7],
    });
  });

  it("ignores a cleared month input", () => {
    const u = upload();
    expect(withMonth(u, "")).toBe(u);
  });

  it("adds and removes include rows", () => {
    const added = withForceInclude(upload(), 9, true);
    expect(added.forceInclude).toEqual([9]);
    expect(withForceInclude(added, 9, true)).toBe(added);
    expect(withForceInclude(added, 9, false).forceInclude).toEqual([]);
  });
});

describe("saving", () => {
  it.each([
    ["a complete upload", upload(), extraction(), false, true],
    ["a running save", upload(), extraction(), true, false],
    ["no extraction yet", upload(), null, false, false],
    ["a missing Lot column", upload({ mapping: { ...mapping, lot: -1 } }), extraction(), false, false],
    ["no extracted row", upload(), extraction([]), false, false],
    ["an invalid month", upload({ month: "2025-3" }), extraction(), false, false],
    ["an invalid base date", upload({ baseDate: "2025-02-30" }), extraction(), false, false],
  ])("%s: enabled %s", (_name, u, ex, saving, expected) => {
    expect(canSave(u, ex, saving)).toBe(expected);
  });

  it("labels the save button by whether the month exists", () => {
    expect(saveButtonLabel(upload(), false)).toBe("2025년 3월 저장");
    expect(saveButtonLabel(upload(), true)).toBe("2025년 3월 교체 저장");
    expect(saveButtonLabel(upload({ month: "" }), false)).toBe("저장");
  });

  it("asks about manual edits when replacing a month", () => {
    expect(replaceQuestion("2025-03", 3)).toBe(
      "2025년 3월 데이터가 이미 있습니다. 새 파일로 교체할까요?\n(처리 계획/메모 이력은 Lot 기준으로 그대로 유지됩니다)\n\n⚠ 이 월에서 직접 수정한 3개 행의 수정 내용은 초기화됩니다.",
    );
    expect(replaceQuestion("2025-03", 0)).not.toContain("⚠");
    expect(replaceNotice("2025-03", { fileName: "a.xlsx", rowCount: 12 }, 0)).toBe(
      "⚠ 2025년 3월 데이터(a.xlsx, 12행)가 이미 있어 저장하면 교체됩니다.",
    );
  });

  it("builds the snapshot without an edit overlay", () => {
    const snap = buildSnapshot(upload(), extraction(), "2025-03-31T00:00:00.000Z");
    expect(snap).toMatchObject({
      month: "2025-03",
      rowCount: 1,
      totalQty: 10,
      edits: null,
      fileName: "재고_2025-03-20.xlsx",
    });
  });

  it.each([
    [
      "nothing to report",
      [],
      [],
      { kind: "ok", toCheck: false, text: "2025년 3월 재고 1,234건을 저장했습니다." },
    ],
    [
      "only a merged duplicate",
      [],
      [issue("mergedDup")],
      {
        kind: "ok",
        toCheck: true,
        text: "2025년 3월 재고 1,234건을 저장했습니다. 처리 내역은 점검 보고에서 확인하세요.",
      },
    ],
    [
      "a blank item name",
      [row({ itemName: " " })],
      [],
      {
        kind: "info",
        toCheck: true,
        text: "2025년 3월 재고 1,234건을 저장했습니다. 확인 필요 1건 → 점검 보고",
      },
    ],
  ])("tells the outcome for %s", (_name, rows, issues, expected) => {
    const checks = previewLotIssues(rows, "2025-03-31", DEFAULT_SETTINGS, {});
    const rep = report(issues);
    expect(saveOutcome("2025-03", 1234, attentionCount(checks, rep), rep)).toEqual(expected);
  });

  it("counts new ungrouped item names only while item groups are in use", () => {
    const rows = [
      row({ itemName: "신규A" }),
      row({ itemName: " 신규a " }),
      row({ itemName: "신규B" }),
      row({ itemName: "설탕" }),
      row({ itemName: "" }),
    ];
    const others = [[row({ itemName: "설탕" })]];
    expect(newUngroupedNames(rows, others, true, () => false)).toBe(2);
    expect(newUngroupedNames(rows, others, true, (k) => k === "신규b")).toBe(1);
    expect(newUngroupedNames(rows, others, false, () => false)).toBe(0);
  });
});

describe("what the preview shows", () => {
  it("names columns by letters and header titles", () => {
    expect(columnOptions(["품명", " ", "수량"], 3).map((o) => o.label)).toEqual([
      "(없음)",
      "A열: 품명",
      "B열: (빈 제목)",
      "C열: 수량",
    ]);
  });

  it("tags assigned preview columns, the later field winning a shared column", () => {
    const cols = previewColumns(["품명", "Lot", "", "수량"], 5, { ...mapping, itemCode: 0 });
    expect(cols.map((c) => [c.title, c.tag])).toEqual([
      ["품명", "품번"],
      ["Lot", "Lot"],
      ["C", "창고"],
      ["수량", "재고 수량"],
      ["E", null],
    ]);
    expect(cols[1].isLot).toBe(true);
  });

  it("reads receipt dates from Lot cells", () => {
    expect(lotDateHint("260525003")).toBe("2026-05-25");
    expect(lotDateHint("IMP-A23")).toBe("(날짜?)");
    expect(lotDateHint("")).toBeNull();
  });

  it("offers no include box for lines without a readable quantity", () => {
    const lines = excludedLines(report([issue("excludedNoQty"), issue("excludedTotal"), issue("qtyText")]));
    expect(lines.map((l) => [l.issue.kind, l.includable])).toEqual([
      ["excludedNoQty", false],
      ["excludedTotal", true],
    ]);
  });

  it("keeps a line taken in listed, ticked, in row order", () => {
    const taken = issue("excludedNonPositive", { excelRow: 7 });
    const current = report([
      issue("excludedTotal", { excelRow: 3 }),
      issue("excludedTotal", { excelRow: 9 }),
    ]);
    const lines = excludedLines(current, [7], new Map([[7, taken]]));
    expect(lines.map((l) => [l.issue.excelRow, l.included])).toEqual([
      [3, false],
      [7, true],
      [9, false],
    ]);
    expect(excludedLines(current, [], new Map([[7, taken]]))).toHaveLength(2);
  });

  it("lists Lot checks by first occurrence, then import notes in their fixed order", () => {
    const rows = [
      row({ lot: "IMP-A23", uid: "o0" }),
      row({ itemName: "", uid: "o1" }),
      row({ lot: "XYZ", uid: "o2" }),
    ];
    const checks = previewLotIssues(rows, "2025-03-31", DEFAULT_SETTINGS, {});
    const lines = checkLines(
      checks,
      report([
        issue("otherSheet", { note: "'전월' 시트 …" }),
        issue("excludedTotal"),
        issue("mergedDup"),
        issue("mergedDup"),
        issue("aboveHeader", { note: "위쪽 행" }),
      ]),
    );
    expect(lines).toEqual([
      { label: "Lot 체계 다름", detail: "2건" },
      { label: "품명 빈칸", detail: "1건" },
      { label: "합산: 같은 품명·창고·Lot 중복 행", detail: "2건" },
      { label: "참고: 제목행 위쪽 행", detail: "위쪽 행" },
      { label: "참고: 다른 시트", detail: "'전월' 시트 …" },
    ]);
    expect(checkLines([], report([issue("excludedTotal")]))).toEqual([]);
  });

  it("has no Lot checks while the base date is invalid", () => {
    expect(previewLotIssues([row({ itemName: "" })], "2025-02-30", DEFAULT_SETTINGS, {})).toEqual([]);
  });
});
