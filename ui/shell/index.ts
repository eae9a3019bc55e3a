export type {
  AppStore,
  BulkLine,
  CompareMode,
  ContributionColumn,
  DerivedValues,
  DetailPreset,
  LotRow,
  NavRequest,
  PageId,
  PlanAssignment,
  RowValues,
  StoreOperations,
  StoreState,
  TabbedPage,
  Toast,
  Unit,
} from "./types";
export { useStore } from "./store/context";
export { StoreProvider, type StoreProviderProps } from "./store/StoreProvider";
export { browserHistory, memoryHistory, type WebHistory } from "./store/navHistory";
export { duplicateRowMessage } from "./store/rowOps";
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
} from "./components/DataTable";
export { sortTable, TableCard, type TableCardProps } from "./components/TableCard";
export { useTableActions, type TableActions } from "./components/actions";
export {
  Drawer,
  EmptyState,
  filterSummary,
  Modal,
  MultiSelectFilter,
  Pill,
  SegmentedControl,
  SheetTabs,
  type DrawerProps,
  type FilterOption,
  type ModalProps,
  type MultiSelectFilterProps,
  type SegmentOption,
  type SegmentedControlProps,
  type SheetTab,
  type SheetTabsProps,
} from "./components/controls";
export {
  GroupFilter,
  MeasureSelector,
  StatusFilter,
  ViewModeOptions,
  type ListFilterProps,
  type ViewModeOptionsProps,
} from "./components/selectors";
export {
  effectiveMeasure,
  groupFilterOptions,
  measureLabel,
  NO_STATUS_VALUE,
  passesGroupFilter,
  passesStatusFilter,
  statusFilterOptions,
  viewSubtitle,
} from "./measures";
export {
  buildDetailColumns,
  buildDetailRow,
  buildFlowTable,
  buildPivotTable,
  type DetailColumnOptions,
  type DetailRowOptions,
  type PivotDimension,
  type PivotTableInput,
} from "./builders";
export { Shell, type ShellProps } from "./layout/Shell";
export { PlaceholderPage, type PageComponents } from "./layout/PageHost";
export {
  DATA_PAGES,
  effectivePage,
  inspectionCount,
  pageInfo,
  PAGES,
  undecidedLotCount,
  type PageInfo,
} from "./layout/pages";
export { APP_VERSION } from "./layout/Sidebar";
export { AppStoreCore, type AppStoreOptions } from "./store/appStore";
