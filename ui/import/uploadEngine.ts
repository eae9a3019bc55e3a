import type { ImportIssue, ImportSource } from "../core";
import { DEFAULT_WAREHOUSE, extractRows, otherSheetNotices } from "./extract";
import { detectHeader } from "./columns";
import { newPendingUpload } from "./pending";
import { readStockFile } from "./read";
import type {
  Detection,
  Extraction,
  ExtractParams,
  Grid,
  OpenResult,
  UploadReplyValue,
  UploadRequest,
  UploadView,
} from "./uploadProtocol";

export const PASTE_SHEET = "붙여넣기";

const PREVIEW_LINES = 10;
const COLUMN_SCAN_ROWS = 20;

interface Session {
  sheetNames: string[];
  grids: Record<string, Grid>;
  /** Other-sheet notices depend only on the chosen sheet; header detection on every sheet is not free. */
  notices: Map<string, ImportIssue[]>;
}

/**
 * Holds the grids of the upload being previewed and answers the preview's requests. It runs inside the
 * upload worker, so a large workbook is parsed and re-extracted off the window's thread and only the
 * extracted rows and a few preview lines travel back.
 */
export class UploadEngine {
  private session: Session | null = null;

  handle(request: UploadRequest): UploadReplyValue {
    switch (request.kind) {
      case "openFile": {
        const read = readStockFile(request.fileName, new Uint8Array(request.bytes));
        return this.open(
          request.fileName,
          read.sheetNames,
          read.grids as Record<string, Grid>,
          request.month,
          read.source,
        );
      }
      case "openGrid":
        return this.open(
          request.fileName,
          [PASTE_SHEET],
          { [PASTE_SHEET]: request.grid },
          request.month,
          request.source,
        );
      case "extract":
        return this.extract(request.params);
      case "detect":
        return this.detect(request.sheet);
      case "drop":
        this.session = null;
        return null;
    }
  }

  private open(
    fileName: string,
    sheetNames: string[],
    grids: Record<string, Grid>,
    month: string,
    source: ImportSource,
  ): OpenResult {
    const pending = newPendingUpload(fileName, sheetNames, grids, month, source);
    this.session = { sheetNames, grids, notices: new Map() };
    const sheetRows: Record<string, number> = {};
    for (const name of sheetNames) sheetRows[name] = grids[name]?.length ?? 0;
    const upload: UploadView = {
      fileName: pending.fileName,
      sheetNames: pending.sheetNames,
      sheetRows,
      sheet: pending.sheet,
      headerRow: pending.headerRow,
      mapping: { ...pending.mapping },
      month: pending.month,
      baseDate: pending.baseDate,
      skipNonPositive: pending.skipNonPositive,
      forceInclude: [...pending.forceInclude],
      source: pending.source,
    };
    return { upload, extraction: this.extract(paramsOf(upload)) };
  }

  private requireSession(): Session {
    if (this.session === null) throw new Error("업로드할 파일이 없습니다.");
    return this.session;
  }

  private detect(sheet: string): Detection {
    const { grids } = this.requireSession();
    const found = detectHeader(grids[sheet] ?? []);
    return { headerRow: found.headerRow, mapping: { ...found.mapping } };
  }

  private extract(params: ExtractParams): Extraction {
    const session = this.requireSession();
    const grid = session.grids[params.sheet] ?? [];
    const result = extractRows(grid, params.headerRow, params.mapping, {
      skipNonPositive: params.skipNonPositive,
      defaultWarehouse: DEFAULT_WAREHOUSE,
      forceInclude: new Set(params.forceInclude),
      fileName: params.fileName,
      sheet: params.sheet,
      source: params.source,
    });
    let notices = session.notices.get(params.sheet);
    if (notices === undefined) {
      notices = otherSheetNotices(session.sheetNames, session.grids, params.sheet);
      session.notices.set(params.sheet, notices);
    }
    let columnCount = 0;
    const scanEnd = Math.min(grid.length, params.headerRow + COLUMN_SCAN_ROWS);
    for (let r = Math.max(0, params.headerRow); r < scanEnd; r++) {
      columnCount = Math.max(columnCount, grid[r]?.length ?? 0);
    }
    return {
      rows: result.rows,
      report: { ...result.report, issues: [...result.report.issues, ...notices] },
      hasAmount: result.hasAmount,
      hasItemCode: result.hasItemCode,
      hasUnit: result.hasUnit,
      columnCount,
      headerCells: grid[params.headerRow] ?? [],
      lines: grid.slice(params.headerRow + 1, params.headerRow + 1 + PREVIEW_LINES),
    };
  }
}

export function paramsOf(upload: UploadView): ExtractParams {
  return {
    sheet: upload.sheet,
    headerRow: upload.headerRow,
    mapping: upload.mapping,
    skipNonPositive: upload.skipNonPositive,
    forceInclude: upload.forceInclude,
    fileName: upload.fileName,
    source: upload.source,
  };
}

export function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : String(error);
}
