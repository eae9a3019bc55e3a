export { Shell, type ShellProps } from "./Shell";
export { PlaceholderPage, type PageComponents } from "./PageHost";
export {
  DATA_PAGES,
  effectivePage,
  inspectionCount,
  pageInfo,
  PAGES,
  undecidedLotCount,
  type PageInfo,
} from "./pages";
export { APP_VERSION } from "./Sidebar";
