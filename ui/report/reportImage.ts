import { IMAGE_COLORS, planReportImage, type DrawOp, type ReportImageModel } from "./imageLayout";

export type SaveFile = (
  defaultName: string,
  bytes: Uint8Array,
  filterName: string,
  ext: string,
) => Promise<string | null>;

const IMAGE_FAILED = "이미지를 만들지 못했습니다.";

function context2d(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
  const ctx = canvas.getContext("2d");
  if (ctx === null) throw new Error(IMAGE_FAILED);
  return ctx;
}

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

function encodePng(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob(
      (blob) => (blob !== null && blob.size > 0 ? resolve(blob) : reject(new Error(IMAGE_FAILED))),
      "image/png",
    ),
  );
}

/**
 * Puts the image on the clipboard, or saves it as "{base}.png" where the web view refuses clipboard
 * images. Call it straight from the click: the clipboard write starts before the encoding has finished,
 * which is what engines that tie clipboard access to the user's gesture require.
 */
export async function copyReportImage(
  model: ReportImageModel,
  baseName: string,
  saveFile: SaveFile,
): Promise<"copied" | "saved" | null> {
  const png = encodePng(renderReportImage(model));
  // A refused clipboard falls through to the file below; an unused rejection must not surface on its own.
  png.catch(() => undefined);
  const clipboard = typeof navigator === "undefined" ? undefined : navigator.clipboard;
  if (clipboard?.write !== undefined && typeof ClipboardItem !== "undefined") {
    try {
      await clipboard.write([new ClipboardItem({ "image/png": png })]);
      return "copied";
    } catch {
      // Not reported: saving the file is the answer to a clipboard without images.
    }
  }
  const blob = await png;
  const path = await saveFile(
    `${baseName}.png`,
    new Uint8Array(await blob.arrayBuffer()),
    "PNG 이미지",
    "png",
  );
  return path === null || path === undefined ? null : "saved";
}
