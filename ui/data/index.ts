export { DataPage } from "./DataPage";
export { ReconciliationView } from "./ReconciliationView";
export { columnLetters } from "./columnLetters";
export { SettingsPage } from "./SettingsPage";
