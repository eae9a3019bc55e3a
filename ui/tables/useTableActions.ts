import { useMemo } from "react";
import { copyTableAction, exportWorkbookAction, type ExportActionContext } from "./actions";
import { type ExportTable } from "./exportTypes";
import { useStore } from "../store";

export interface TableActions {
  copy(table: ExportTable): Promise<void>;
  exportTables(tables: ExportTable[], baseName: string): Promise<void>;
}

/** The copy and workbook actions bound to the store's display decimals, toast and save dialog. */
export function useTableActions(): TableActions {
  const { decimals, toast, bridge } = useStore();
  return useMemo(() => {
    const ctx: ExportActionContext = {
      decimals,
      toast,
      saveFile: (name, bytes, filter, ext) => bridge.saveFile(name, bytes, filter, ext),
    };
    return {
      copy: (table) => copyTableAction(table, ctx),
      exportTables: (tables, baseName) => exportWorkbookAction(tables, baseName, ctx),
    };
  }, [decimals, toast, bridge]);
}
