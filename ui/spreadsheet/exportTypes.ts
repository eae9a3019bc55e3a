/** How a column's values are shown and formatted. */
export type ExportColumnKind = "text" | "number" | "delta" | "percent" | "deltaPercent";

export interface ExportColumn {
  /** Cell key, unique within the table. */
  key: string;
  label: string;
  kind: ExportColumnKind;
  /** Consecutive columns with the same group share one group header above their labels. */
  group?: string;
  /** Column width in characters in a workbook. */
  width?: number;
  /** Accent colour #rrggbb, shown on screen only. */
  color?: string;
  /**
   * The column holds kilograms and shows, copies and exports them in this unit, so a unit switch gives the
   * table new columns but leaves its rows as they are.
   */
  unit?: "kg" | "t";
}

/** A cell value; a missing key, null and empty text all count as empty. */
export type ExportCellValue = number | string | null | undefined;

export interface ExportRow {
  /** Unique within the table; the total row uses `__total__`. */
  id: string;
  cells: Record<string, ExportCellValue>;
  /** `total` or `gone`; screen styling only. */
  className?: string;
  /** Page-specific data for drill-downs; never exported. */
  drill?: Record<string, unknown>;
}

/** The one table model: what a table shows is what its copy and its workbook contain. */
export interface ExportTable {
  title: string;
  columns: ExportColumn[];
  rows: ExportRow[];
  total?: ExportRow;
}

export const TOTAL_ROW_ID = "__total__";
