import { context2d } from "./png";
import type { ChartModel, Shape } from "./shapes";
import { CHART_COLORS } from "./style";

/** How faded the outlook's bars are, on screen and in the image alike. */
export const FADED_OPACITY = 0.4;

function paint(ctx: CanvasRenderingContext2D, shape: Shape): void {
  if (shape.kind === "rect") {
    ctx.globalAlpha = shape.faded ? FADED_OPACITY : 1;
    ctx.fillStyle = shape.fill;
    ctx.fillRect(shape.x, shape.y, shape.w, shape.h);
    ctx.globalAlpha = 1;
  } else if (shape.kind === "line") {
    ctx.beginPath();
    for (let i = 0; i + 1 < shape.points.length; i += 2)
      if (i === 0) ctx.moveTo(shape.points[i], shape.points[i + 1]);
      else ctx.lineTo(shape.points[i], shape.points[i + 1]);
    ctx.setLineDash(shape.dashed ? [4, 3] : []);
    ctx.strokeStyle = shape.stroke;
    ctx.lineWidth = shape.width;
    ctx.stroke();
    ctx.setLineDash([]);
  } else if (shape.kind === "dot") {
    ctx.beginPath();
    ctx.arc(shape.x, shape.y, shape.r, 0, Math.PI * 2);
    ctx.fillStyle = shape.fill;
    ctx.fill();
  } else {
    ctx.font = shape.font;
    ctx.fillStyle = shape.color;
    ctx.textAlign = shape.align;
    ctx.fillText(shape.text, shape.x, shape.y);
  }
}

/** The chart at twice the pixel density on white, like the report image. */
export function renderChartImage<T>(model: ChartModel<T>, doc: Document = document): HTMLCanvasElement {
  const canvas = doc.createElement("canvas");
  canvas.width = model.width * 2;
  canvas.height = model.height * 2;
  const ctx = context2d(canvas);
  ctx.scale(2, 2);
  ctx.fillStyle = CHART_COLORS.background;
  ctx.fillRect(0, 0, model.width, model.height);
  ctx.textBaseline = "middle";
  for (const shape of model.shapes) paint(ctx, shape);
  return canvas;
}
