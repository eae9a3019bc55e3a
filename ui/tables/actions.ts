import type { ExportTable } from "./exportTypes";
import { writeClipboardTable } from "./clipboard";
import { formatNumber } from "../spreadsheet";
import { buildWorkbook } from "./workbook";
import { errorMessage, fileTimestamp } from "../storage";
import type { ToastKind } from "../store";

/** What the user-facing export actions need from the application store. */
export interface ExportActionContext {
  /** The display decimals: 2 for t, else the decimals setting. */
  decimals: number;
  toast: (text: string, kind?: ToastKind) => void;
  /** The host's save dialog; resolves to the saved path, or null when the user cancelled. */
  saveFile: (
    defaultName: string,
    bytes: Uint8Array,
    filterName: string,
    ext: string,
  ) => Promise<string | null>;
}

export async function copyTableAction(table: ExportTable, ctx: ExportActionContext): Promise<void> {
  try {
    await writeClipboardTable(table, ctx.decimals);
    ctx.toast(`표를 복사했습니다 (${formatNumber(table.rows.length, 0)}행). 엑셀에서 Ctrl+V로 붙여넣으세요.`);
  } catch (error) {
    ctx.toast(`복사 실패: ${errorMessage(error)}`, "error");
  }
}

export async function exportWorkbookAction(
  tables: ExportTable[],
  baseName: string,
  ctx: ExportActionContext,
): Promise<void> {
  try {
    const bytes = buildWorkbook(tables, ctx.decimals);
    const path = await ctx.saveFile(`${baseName}_${fileTimestamp()}.xlsx`, bytes, "Excel 통합 문서", "xlsx");
    if (path !== null && path !== undefined) ctx.toast(`엑셀 파일로 저장했습니다: ${path}`);
  } catch (error) {
    ctx.toast(`엑셀 내보내기 실패: ${errorMessage(error)}`, "error");
  }
}
