export { PlanBars, PlanLegend, type PlanBarsProps, type PlanLegendProps } from "./PlanBars";
export { barSegments, currentShare, legendDelta, type BarSegment, type LegendDelta } from "./planBarsModel";
