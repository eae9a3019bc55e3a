import type { ExportCellValue, ExportColumn, ExportRow, ExportTable } from "./exportTypes";
import { excelNumberFormat, isEmptyCell, plainNumber, roundHalfCeil, shownValue } from "../spreadsheet";
import { hasGroupedHeader, headerRuns } from "./headers";

function isFraction(column: ExportColumn): boolean {
  return column.kind === "percent" || column.kind === "deltaPercent";
}

function bodyRows(table: ExportTable): ExportRow[] {
  return table.total === undefined ? table.rows : [...table.rows, table.total];
}

// A spreadsheet turns pasted text that starts like this into a live formula (an item name typed as
// "=HYPERLINK(...)" elsewhere would become a link); a leading apostrophe keeps it a text there.
const FORMULA_START = /^[=+\-@\t\r]/;

function tsvText(text: string): string {
  const flat = text.replace(/[\t\r\n]+/g, " ");
  return FORMULA_START.test(text) ? `'${flat}` : flat;
}

function tsvCell(value: ExportCellValue, column: ExportColumn): string {
  if (isEmptyCell(value)) return "";
  if (typeof value === "number") return plainNumber(roundHalfCeil(value, isFraction(column) ? 4 : 6));
  return tsvText(value);
}

/** Tab-separated text with one header line, also for grouped tables, and CRLF between lines. */
export function tableToTsv(table: ExportTable): string {
  const header = table.columns
    .map((c) => tsvText(c.group !== undefined && c.group !== "" ? `${c.group} ${c.label}` : c.label))
    .join("\t");
  const lines = [header];
  for (const row of bodyRows(table)) {
    lines.push(table.columns.map((c) => tsvCell(shownValue(row.cells[c.key], c), c)).join("\t"));
  }
  return lines.join("\r\n");
}

export function escapeHtml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

const TH_STYLE = "background:#e5e7eb;font-weight:bold;border:1px solid #9ca3af;text-align:center;";

function htmlCell(value: ExportCellValue, column: ExportColumn, decimals: number, total: boolean): string {
  const style = ["border:1px solid #d1d5db"];
  let content = "";
  if (typeof value === "number") {
    style.push(`mso-number-format:'${excelNumberFormat(column.kind, decimals, value)}';text-align:right`);
    content = isFraction(column) ? plainNumber(value) : plainNumber(roundHalfCeil(value, 6));
  } else {
    style.push("mso-number-format:'\\@'");
    content = isEmptyCell(value) ? "" : escapeHtml(value);
  }
  if (total) style.push("font-weight:bold;background:#f3f4f6");
  return `<td style="${style.join(";")}">${content}</td>`;
}

/**
 * An HTML document beside the TSV on the clipboard: spreadsheets read the mso-number-format styles and keep
 * numbers as numbers, word processors keep the table.
 */
export function tableToHtml(table: ExportTable, decimals: number): string {
  const th = (text: string, attrs = "") => `<th${attrs} style="${TH_STYLE}">${escapeHtml(text)}</th>`;
  let head = "";
  if (hasGroupedHeader(table.columns)) {
    const runs = headerRuns(table.columns);
    head += "<tr>";
    for (const run of runs) {
      head +=
        run.group === null
          ? th(run.columns[0].label, ` colspan="1" rowspan="2"`)
          : th(run.group, ` colspan="${run.span}" rowspan="1"`);
    }
    head += "</tr><tr>";
    for (const run of runs) if (run.group !== null) for (const c of run.columns) head += th(c.label);
    head += "</tr>";
  } else {
    head = "<tr>" + table.columns.map((c) => th(c.label)).join("") + "</tr>";
  }
  let body = "";
  for (const row of bodyRows(table)) {
    const total = row === table.total;
    body +=
      "<tr>" +
      table.columns.map((c) => htmlCell(shownValue(row.cells[c.key], c), c, decimals, total)).join("") +
      "</tr>";
  }
  return (
    `<html><head><meta charset="utf-8"></head><body>` +
    `<table border="1" style="border-collapse:collapse;">${head}${body}</table></body></html>`
  );
}

/** Puts the table on the clipboard as TSV and HTML; the copy-event fallback covers web views without the async API. */
export async function writeClipboardTable(table: ExportTable, decimals: number): Promise<void> {
  const tsv = tableToTsv(table);
  const html = tableToHtml(table, decimals);
  const clipboard = typeof navigator === "undefined" ? undefined : navigator.clipboard;
  if (clipboard?.write !== undefined && typeof ClipboardItem !== "undefined") {
    try {
      await clipboard.write([
        new ClipboardItem({
          "text/plain": new Blob([tsv], { type: "text/plain" }),
          "text/html": new Blob([html], { type: "text/html" }),
        }),
      ]);
      return;
    } catch {
      // Denied permission or an unsupported flavour: the synchronous copy below still works.
    }
  }
  const onCopy = (event: ClipboardEvent) => {
    event.clipboardData?.setData("text/plain", tsv);
    event.clipboardData?.setData("text/html", html);
    event.preventDefault();
  };
  document.addEventListener("copy", onCopy);
  try {
    if (!document.execCommand("copy")) throw new Error("copy failed");
  } finally {
    document.removeEventListener("copy", onCopy);
  }
}
