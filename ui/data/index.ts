export { DataPage } from "./DataPage";
export { ReconciliationView } from "./ReconciliationView";
export { columnLetters } from "./columnLetters";
export { RowEditor, type RowEditorProps } from "./RowEditor";
export { SettingsPage } from "./SettingsPage";
