import { IMAGE_COLORS, context2d } from "../charts";
import { planReportImage, type DrawOp, type ReportImageModel } from "./imageLayout";

function paint(ctx: CanvasRenderingContext2D, ops: readonly DrawOp[]): void {
  ctx.textBaseline = "middle";
  const grid = new Path2D();
  for (const op of ops) {
    if (op.op === "fill") {
      ctx.fillStyle = op.color;
      ctx.fillRect(op.x, op.y, op.w, op.h);
    } else if (op.op === "text") {
      ctx.font = op.font;
      ctx.fillStyle = op.color;
      ctx.textAlign = op.align;
      ctx.fillText(op.text, op.x, op.y);
    } else {
      grid.moveTo(op.x1, op.y1);
      grid.lineTo(op.x2, op.y2);
    }
  }
  // Every grid line has the same colour and width, so one stroke draws them all.
  ctx.strokeStyle = IMAGE_COLORS.grid;
  ctx.lineWidth = 1;
  ctx.stroke(grid);
}

/** Draws the table at twice the pixel density, so that it stays sharp when scaled in mail or slides. */
export function renderReportImage(model: ReportImageModel, doc: Document = document): HTMLCanvasElement {
  const scratch = context2d(doc.createElement("canvas"));
  const widths = new Map<string, number>();
  const plan = planReportImage(model, (text, font) => {
    const key = font + "\u0000" + text;
    let w = widths.get(key);
    if (w === undefined) {
      scratch.font = font;
      w = scratch.measureText(text).width;
      widths.set(key, w);
    }
    return w;
  });
  const canvas = doc.createElement("canvas");
  canvas.width = plan.width * 2;
  canvas.height = plan.height * 2;
  const ctx = context2d(canvas);
  ctx.scale(2, 2);
  ctx.fillStyle = IMAGE_COLORS.background;
  ctx.fillRect(0, 0, plan.width, plan.height);
  paint(ctx, plan.ops);
  return canvas;
}
