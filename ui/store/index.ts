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
  ToastKind,
  Unit,
} from "./types";
export { StoreContext, useStore } from "./context";
export { StoreProvider, type StoreProviderProps } from "./StoreProvider";
export { browserHistory, memoryHistory, type WebHistory } from "./navHistory";
export { deleteRowsEdit, duplicateRowMessage } from "./rowOps";
export { AppStoreCore, type AppStoreOptions } from "./appStore";
export { STARTUP_MARKS } from "./startup";
