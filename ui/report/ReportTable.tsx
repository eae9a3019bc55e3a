import { cellTexts, textColumnCount, type ReportTableRow, type ReportTableView } from "./reportView";
import type { ReportUnit } from "./reportNumbers";

interface ReportTableProps {
  view: ReportTableView;
  unit: ReportUnit;
  decimals: number;
  /** Present for rows that open the detail list. */
  rowLink?: (row: ReportTableRow, index: number) => { title: string; open: () => void } | null;
}

function isNegative(text: string): boolean {
  return text.startsWith("-") && !/^-0(\.0*)?$/.test(text);
}

export function ReportTable({ view, unit, decimals, rowLink }: ReportTableProps) {
  const texts = textColumnCount(view);
  return (
    <table className="report-table">
      <thead>
        <tr>
          {view.header.map((h, j) => (
            <th key={j}>{h}</th>
          ))}
        </tr>
      </thead>
      <tbody>
        {view.rows.map((row, i) => {
          const link = rowLink?.(row, i) ?? null;
          return (
            <tr
              key={i}
              className={
                [row.kind === "row" ? "" : row.kind, link === null ? "" : "click"].join(" ").trim() ||
                undefined
              }
              title={link?.title}
              onClick={link?.open}
            >
              {cellTexts(row, unit, decimals).map((text, j) => (
                <td
                  key={j}
                  className={
                    [j < texts ? "" : "num", isNegative(text) ? "neg" : ""].join(" ").trim() || undefined
                  }
                >
                  {text}
                </td>
              ))}
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
