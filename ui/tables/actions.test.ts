// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ExportTable } from "./exportTypes";
import { copyTableAction, exportWorkbookAction, type ExportActionContext } from "./actions";

const table: ExportTable = {
  title: "품목별_처리계획",
  columns: [
    { key: "name", label: "품명", kind: "text" },
    { key: "qty", label: "수량", kind: "number" },
  ],
  rows: Array.from({ length: 1234 }, (_, i) => ({ id: String(i), cells: { name: `원료 ${i}`, qty: i } })),
  total: { id: "__total__", cells: { name: "합계", qty: 1 } },
};

function context(saveFile: ExportActionContext["saveFile"] = async (name) => `C:\\Docs\\${name}`) {
  const toasts: [string, string | undefined][] = [];
  const ctx: ExportActionContext = {
    decimals: 2,
    toast: (text, kind) => toasts.push([text, kind]),
    saveFile,
  };
  return { ctx, toasts };
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("copyTableAction", () => {
  function stubCopy(succeeds: boolean) {
    const flavours: Record<string, string> = {};
    Object.assign(document, {
      execCommand: vi.fn(() => {
        const event = new Event("copy", { cancelable: true }) as ClipboardEvent;
        Object.defineProperty(event, "clipboardData", {
          value: { setData: (t: string, v: string) => (flavours[t] = v) },
        });
        document.dispatchEvent(event);
        return succeeds;
      }),
    });
    return flavours;
  }

  it("puts TSV and HTML on the clipboard and counts body rows only", async () => {
    const flavours = stubCopy(true);
    const { ctx, toasts } = context();
    await copyTableAction(table, ctx);
    expect(flavours["text/plain"].split("\r\n")).toHaveLength(1236);
    expect(flavours["text/html"]).toContain("<table");
    expect(toasts).toEqual([["표를 복사했습니다 (1,234행). 엑셀에서 Ctrl+V로 붙여넣으세요.", undefined]]);
  });

  it("reports a failed copy", async () => {
    stubCopy(false);
    const { ctx, toasts } = context();
    await copyTableAction(table, ctx);
    expect(toasts).toEqual([["복사 실패: copy failed", "error"]]);
  });
});

describe("exportWorkbookAction", () => {
  it("proposes base name and time stamp and confirms the saved path", async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2025, 2, 4, 7, 5));
    const saveFile = vi.fn(async (name: string) => `C:\\Docs\\${name}`);
    const { ctx, toasts } = context(saveFile);
    await exportWorkbookAction([table], "품목별_처리계획", ctx);
    expect(saveFile).toHaveBeenCalledWith(
      "품목별_처리계획_20250304_0705.xlsx",
      expect.any(Uint8Array),
      "Excel 통합 문서",
      "xlsx",
    );
    expect(toasts).toEqual([
      ["엑셀 파일로 저장했습니다: C:\\Docs\\품목별_처리계획_20250304_0705.xlsx", undefined],
    ]);
  });

  it("is silent when the dialog is cancelled and shows host failures", async () => {
    const cancelled = context(async () => null);
    await exportWorkbookAction([table], "표", cancelled.ctx);
    expect(cancelled.toasts).toEqual([]);
    const failed = context(() => Promise.reject("파일 저장 실패: 권한 없음"));
    await exportWorkbookAction([table], "표", failed.ctx);
    expect(failed.toasts).toEqual([["엑셀 내보내기 실패: 파일 저장 실패: 권한 없음", "error"]]);
  });
});
