import type { ImportReport, ImportSource, StockRow } from "../core";
import type { CellValue, Grid } from "../spreadsheet";
import type { ColumnMapping } from "./columns";

export type { CellValue, ColumnMapping, Grid };

/** What the preview needs of a pending upload: everything but the grids, which stay in the worker. */
export interface UploadView {
  fileName: string;
  sheetNames: string[];
  /** Sheet name → number of grid rows, for the sheet choice and the header-row clamp. */
  sheetRows: Record<string, number>;
  sheet: string;
  headerRow: number;
  mapping: ColumnMapping;
  month: string;
  baseDate: string;
  skipNonPositive: boolean;
  forceInclude: number[];
  source: ImportSource;
}

/** The inputs of one extraction; a change to any of them re-extracts. */
export interface ExtractParams {
  sheet: string;
  headerRow: number;
  mapping: ColumnMapping;
  skipNonPositive: boolean;
  forceInclude: number[];
  fileName: string;
  source: ImportSource;
}

/** Result of extracting the chosen sheet, with the source lines the preview table shows. */
export interface Extraction {
  rows: StockRow[];
  /** The import report with the other-sheet notices appended. */
  report: ImportReport;
  hasAmount: boolean;
  hasItemCode: boolean;
  hasUnit: boolean;
  /** Largest row length among the header row and the 20 rows from it. */
  columnCount: number;
  headerCells: CellValue[];
  /** The 10 grid rows after the header row. */
  lines: CellValue[][];
}

export interface OpenResult {
  upload: UploadView;
  extraction: Extraction;
}

export interface Detection {
  headerRow: number;
  mapping: ColumnMapping;
}

export type UploadRequest =
  | { kind: "openFile"; fileName: string; bytes: ArrayBuffer; month: string }
  | { kind: "openGrid"; fileName: string; grid: Grid; month: string; source: ImportSource }
  | { kind: "extract"; params: ExtractParams }
  | { kind: "detect"; sheet: string }
  | { kind: "drop" };

export type UploadReplyValue = OpenResult | Extraction | Detection | null;

export type UploadReply =
  { id: number; ok: true; value: UploadReplyValue } | { id: number; ok: false; message: string };

export interface UploadEnvelope {
  id: number;
  request: UploadRequest;
}
