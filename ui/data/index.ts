export { DataPage } from "./DataPage";
export { ReconciliationView } from "./ReconciliationView";
export { RowEditor, type RowEditorProps } from "./RowEditor";
export { backupBytes, type BackupSource } from "./backupFile";
export { EMPTY_FORM, checkRowForm, rowSuggestions } from "./rowEditor";
export { checkExportTables, importGroups, issueGroups } from "./checkModel";
export { filterCounts, itemLines, scanItemNames, setGroupField, visibleLines } from "./itemList";
export { previewLotIssues } from "./uploadPreview";
