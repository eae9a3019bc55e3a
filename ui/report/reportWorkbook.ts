import {
  appendSheet,
  newWorkbook,
  setColumnWidths,
  setNumberFormat,
  sheetFromRows,
  writeXlsx,
  type WriteValue,
} from "../spreadsheet";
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

  const sheet = sheetFromRows(rows);
  const format = input.decimals > 0 ? `#,##0.${"0".repeat(input.decimals)}` : "#,##0";
  for (const { r, c } of numberCells) setNumberFormat(sheet, r, c, format);
  setColumnWidths(sheet, WIDTHS);
  const book = newWorkbook();
  appendSheet(book, sheet, "보고자료");
  return writeXlsx(book);
}
