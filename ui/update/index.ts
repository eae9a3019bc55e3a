export type { UpdateMode, UpdatePhase, UpdateState, UpdateStateStore } from "./updateState";
export { createUpdateStateStore, INITIAL_UPDATE_STATE, isBusy } from "./updateState";
export {
  AUTO_CHECK_DELAY_MS,
  createUpdateFlow,
  NO_PREVIOUS_VERSION,
  NO_UPDATE_URL,
  previousVersionFailure,
  type AutoCheckSettings,
  type FrameScheduler,
  type UpdateFlow,
  type UpdateFlowOptions,
} from "./updateFlow";
export {
  BEFORE_UPDATE_FILE,
  beforeInstallFor,
  preUpdateNote,
  readAutoBackup,
  writePreUpdateBackup,
  type AutoBackup,
  type UpdateDataStore,
} from "./preUpdateBackup";
export { formatMegabytes, progressPercent, progressText } from "./format";
export { UpdateProvider, useUpdateFlow, useUpdateState, type UpdateProviderProps } from "./UpdateContext";
export { UpdateBanner } from "./UpdateBanner";
export { UpdateDialog } from "./UpdateDialog";
export { UpdateErrorNotice, type UpdateErrorNoticeProps } from "./UpdateErrorNotice";
export { UpdateSettingsCard } from "./UpdateSettingsCard";
export { UpdateRoot } from "./UpdateRoot";
