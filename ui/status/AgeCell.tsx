import type { ExportCellValue, ExportColumn } from "../tables";
import { ageNote, ageText, type TableAges, oneDecimal } from "../dashboard";

interface Props {
  ages: TableAges;
  rowId: string;
  column: ExportColumn;
  value: ExportCellValue;
}

/** An average-age cell: always one decimal, whatever the quantity decimals, with how it was weighed. */
export function AgeCell({ ages, rowId, column, value }: Props) {
  if (typeof value !== "number") return "";
  const side = column.key.endsWith(":p") ? ages.cmp : ages.cur;
  const avg = side?.get(rowId);
  const title = avg === undefined ? undefined : ageNote(avg);
  if (column.kind !== "delta") return <span title={title}>{oneDecimal(value)}</span>;
  if (Math.abs(value) < 1e-9) return "-";
  const prev = ages.cmp?.get(rowId);
  const change =
    prev === undefined || avg === undefined ? title : `전월 ${ageText(prev)} → 당월 ${ageText(avg)}`;
  return (
    <span title={change}>
      {value > 0 ? "▲" : "▼"}
      {oneDecimal(Math.abs(value))}
    </span>
  );
}
