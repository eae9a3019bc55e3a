import { useMemo, useState, type ReactNode } from "react";
import { sortRowsBy } from "./sort";
import { type ExportTable } from "./exportTypes";
import { DataTable, NO_SORT, type DataTableProps, type SortState } from "./DataTable";
import { useTableActions } from "./useTableActions";

export interface TableCardProps extends Omit<DataTableProps, "sort" | "onSort"> {
  title: ReactNode;
  subtitle?: ReactNode;
  /** Controls placed before the copy and export buttons. */
  controls?: ReactNode;
  /** Further tables written into the same workbook after this one, unsorted. */
  extraTables?: ExportTable[];
  /** Base of the proposed file name; the table's title when absent. */
  exportName?: string;
  /** Content between the head and the table. */
  above?: ReactNode;
}

/** The sorted table is what the screen, the copy and the workbook all show. */
export function sortTable(table: ExportTable, sort: SortState): ExportTable {
  if (sort.key === null) return table;
  return { ...table, rows: sortRowsBy(table.rows, sort.key, sort.dir) };
}

export function TableCard(props: TableCardProps) {
  const { title, subtitle, controls, extraTables, exportName, above, table, ...tableProps } = props;
  const [sort, setSort] = useState<SortState>(NO_SORT);
  const actions = useTableActions();
  const sorted = useMemo(() => sortTable(table, sort), [table, sort]);
  return (
    <section className="card table-card">
      <div className="card-head">
        <div>
          <h3 className="card-title">{title}</h3>
          {subtitle !== undefined && subtitle !== "" && <div className="muted card-sub">{subtitle}</div>}
        </div>
        <div className="card-actions">
          {controls}
          <button
            type="button"
            title="엑셀에 바로 붙여넣을 수 있도록 복사"
            onClick={() => void actions.copy(sorted)}
          >
            📋 표 복사
          </button>
          <button
            type="button"
            onClick={() =>
              void actions.exportTables([sorted, ...(extraTables ?? [])], exportName ?? table.title)
            }
          >
            ⬇ 엑셀 내보내기
          </button>
        </div>
      </div>
      {above}
      <DataTable table={sorted} sort={sort} onSort={setSort} {...tableProps} />
    </section>
  );
}
