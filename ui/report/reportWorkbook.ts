import {
  appendSheet,
  newWorkbook,
  setColumnWidths,
  setNumberFormat,
  sheetFromRows,
  writeXlsx,
  type ExportTable,
  type WriteValue,
} from "../spreadsheet";
import { buildSheet, sanitizeSheetName } from "../tables";
import { NO_AMOUNT_NOTICE, PROVISION_HEADER, PROVISION_TITLE, type ProvisionLine } from "./provision";
import { reportValue, unitName, type ReportUnit } from "./reportNumbers";
import type { ReportTableView } from "./reportView";

export interface ReportWorkbookInput {
  cmpM: string | null;
  curM: string;
  unit: ReportUnit;
  decimals: number;
  useClass: ReportTableView;
  reviewLines: readonly string[];
  usage: ReportTableView;
  consumptionLines: readonly string[];
  /** The provision table; null for a month without amounts, which gets a notice in its place. */
  provision?: readonly ProvisionLine[] | null;
  /** The six-month outlook, on a sheet of its own. */
  outlook?: ExportTable;
}

const WIDTHS = [14, 12, 11, 11, 11, 11];

/** The whole report on one sheet, figures unrounded in the report unit with the report's decimals as format. */
export function buildReportWorkbook(input: ReportWorkbookInput): Uint8Array {
  const rows: WriteValue[][] = [];
  const numberCells: { r: number; c: number }[] = [];
  const addTable = (view: ReportTableView) => {
    rows.push([view.title], [...view.header]);
    for (const row of view.rows) {
      const r = rows.length;
      row.values.forEach((_, j) => numberCells.push({ r, c: row.texts.length + j }));
      rows.push([...row.texts, ...row.values.map((kg) => reportValue(kg, input.unit))]);
    }
  };
  const period = input.cmpM === null ? input.curM : `${input.cmpM} → ${input.curM}`;
  rows.push([`원료 장기재고 보고 (${period}, 단위 ${unitName(input.unit)})`], []);
  addTable(input.useClass);
  rows.push([], ...input.reviewLines.map((l) => [l]), []);
  addTable(input.usage);
  if (input.consumptionLines.length > 0) rows.push([], ...input.consumptionLines.map((l) => [l]));
  const provisionCells: { r: number; c: number; format: string }[] = [];
  if (input.provision !== undefined) {
    rows.push([], [PROVISION_TITLE]);
    if (input.provision === null) rows.push([NO_AMOUNT_NOTICE]);
    else {
      rows.push([...PROVISION_HEADER]);
      for (const l of input.provision) {
        const r = rows.length;
        rows.push([l.name, l.amount, l.rate === null ? null : l.rate / 100, l.provision]);
        provisionCells.push(
          { r, c: 1, format: "#,##0" },
          { r, c: 2, format: "0.0%" },
          { r, c: 3, format: "#,##0" },
        );
      }
    }
  }

  const sheet = sheetFromRows(rows);
  const format = input.decimals > 0 ? `#,##0.${"0".repeat(input.decimals)}` : "#,##0";
  for (const { r, c } of numberCells) setNumberFormat(sheet, r, c, format);
  for (const cell of provisionCells) setNumberFormat(sheet, cell.r, cell.c, cell.format);
  setColumnWidths(sheet, WIDTHS);
  const book = newWorkbook();
  appendSheet(book, sheet, "보고자료");
  if (input.outlook !== undefined)
    appendSheet(
      book,
      buildSheet(input.outlook, input.decimals),
      sanitizeSheetName(input.outlook.title, new Set(["보고자료"])),
    );
  return writeXlsx(book);
}
