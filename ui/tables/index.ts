export type { ExportCellValue, ExportColumn, ExportColumnKind, ExportRow, ExportTable } from "./exportTypes";
export { TOTAL_ROW_ID } from "./exportTypes";
export { hasGroupedHeader, headerRuns } from "./headers";
export type { HeaderRun } from "./headers";
export { escapeHtml, tableToHtml, tableToTsv, writeClipboardTable } from "./clipboard";
export { sanitizeSheetName, sheetLayout } from "./layout";
export type { CellRange, SheetLayout } from "./layout";
export {
  compareCells,
  compareRowsBy,
  compareText,
  mergeColumnOrder,
  moveKeyBefore,
  sortRowsBy,
  sortRowsByColumns,
} from "./sort";
export { copyTableAction, exportWorkbookAction } from "./actions";
export type { ExportActionContext } from "./actions";
export { buildSheet, buildWorkbook } from "./workbook";
export {
  DataTable,
  DEFAULT_EMPTY_TEXT,
  DEFAULT_ROW_LIMIT,
  firstSortDir,
  nextSort,
  NO_SORT,
  type DataTableProps,
  type SortDir,
  type SortState,
} from "./DataTable";
export { sortTable, TableCard, type TableCardProps } from "./TableCard";
export { Chip, type ChipProps } from "./Chip";
export { useTableActions, type TableActions } from "./useTableActions";
export {
  Drawer,
  EmptyState,
  filterSummary,
  Modal,
  MultiSelectFilter,
  Pill,
  SegmentedControl,
  SheetTabs,
  usePopover,
  type DrawerProps,
  type FilterOption,
  type ModalProps,
  type MultiSelectFilterProps,
  type SegmentOption,
  type SegmentedControlProps,
  type SheetTab,
  type SheetTabsProps,
} from "./controls";
export {
  GroupFilter,
  MeasureSelector,
  StatusFilter,
  ViewModeOptions,
  type ListFilterProps,
  type ViewModeOptionsProps,
} from "./selectors";
export {
  effectiveMeasure,
  groupFilterOptions,
  measureLabel,
  measureUnitText,
  passesGroupFilter,
  passesStatusFilter,
  shownBreakdown,
  shownMeasureValue,
  shownTallyValue,
  statusFilterOptions,
  viewSubtitle,
} from "./measures";
export { BLANK_ITEM_LABEL, UNGROUPED_LABEL } from "./labels";
export { PlanStatusOptions } from "./PlanStatusOptions";
