export { DashboardPage } from "./DashboardPage";
export { MONTHS_LOADING, NO_MOVEMENT_KEY, noMovementNote } from "./noMovementModel";
export { ageNote, ageText, isAgeColumn, withAverageAge, type TableAges } from "./averageAgeModel";
export { createRatioSeries } from "./ratioSeries";
export { flowStrip, headlineFigures, planProgress, todoCards, topItems } from "./dashboardModel";
export { measureDisplay, oneDecimal } from "./dashboardFormat";
export { StandaloneTrend } from "./StandaloneTrend";
export { trendInput } from "./trendModel";
