/** Layout sizes, kept apart so that a chart's place can be held before its drawing code has arrived. */
export const TREND_WIDTH = 720;
export const TREND_HEIGHT = 290;
export const WATERFALL_WIDTH = 720;
export const WATERFALL_HEIGHT = 250;
