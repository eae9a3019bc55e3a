import { IMAGE_COLORS, IMAGE_FAMILY } from "../charts";

export type ImageRowKind = "row" | "sub" | "total";

/** A report table ready to be drawn as an image. */
export interface ReportImageModel {
  title: string;
  header: string[];
  /** Body cell alignment per column; the header is always centred. */
  align: ("left" | "right")[];
  rows: { kind: ImageRowKind; cells: string[] }[];
  lines: string[];
}

/** Measures a text's width in layout pixels in a canvas font. */
export type MeasureText = (text: string, font: string) => number;

export const IMAGE_FONTS = {
  title: `bold 15px ${IMAGE_FAMILY}`,
  cell: `13px ${IMAGE_FAMILY}`,
  cellBold: `bold 13px ${IMAGE_FAMILY}`,
  line: `14px ${IMAGE_FAMILY}`,
} as const;

const MARGIN = 14;
const TITLE_Y = 24;
const TABLE_TOP = 40;
const ROW_HEIGHT = 26;
const CELL_PAD = 10;
const LINES_GAP = 10;
const LINE_PITCH = 21;
// Text centres sit slightly below the middle of their band, which reads better in Korean fonts.
const ROW_TEXT_OFFSET = 14;
const LINE_TEXT_OFFSET = 10;

export type DrawOp =
  | { op: "fill"; x: number; y: number; w: number; h: number; color: string }
  | {
      op: "text";
      text: string;
      x: number;
      y: number;
      font: string;
      color: string;
      align: "left" | "right" | "center";
    }
  | { op: "line"; x1: number; y1: number; x2: number; y2: number; color: string };

export interface ImagePlan {
  /** Layout size; the canvas is twice as large in each direction. */
  width: number;
  height: number;
  tableWidth: number;
  columnWidths: number[];
  ops: DrawOp[];
}

/** A minus directly followed by a digit marks a negative figure; "-", "-0" aside, texts like "- 장기" do not. */
export function isNegativeText(text: string): boolean {
  return /^-\d/.test(text);
}

function cellFont(kind: ImageRowKind | "header"): string {
  return kind === "row" ? IMAGE_FONTS.cell : IMAGE_FONTS.cellBold;
}

/** The image's geometry and every drawing step, over a text-measuring function. */
export function planReportImage(model: ReportImageModel, measure: MeasureText): ImagePlan {
  const columns = model.header.length;
  const cellOf = (cells: readonly string[], j: number) => cells[j] ?? "";
  const columnWidths = model.header.map((h, j) => {
    let widest = measure(h, IMAGE_FONTS.cellBold);
    for (const row of model.rows)
      widest = Math.max(widest, measure(cellOf(row.cells, j), cellFont(row.kind)));
    return widest + 2 * CELL_PAD;
  });
  const tableWidth = columnWidths.reduce((a, b) => a + b, 0);
  const linesWidth = model.lines.reduce((w, l) => Math.max(w, measure(l, IMAGE_FONTS.line)), 0);
  const titleWidth = measure(model.title, IMAGE_FONTS.title);
  const width = Math.ceil(Math.max(tableWidth, linesWidth, titleWidth) + 2 * MARGIN);
  const tableHeight = ROW_HEIGHT * (model.rows.length + 1);
  const linesHeight = model.lines.length > 0 ? LINES_GAP + LINE_PITCH * model.lines.length : 0;
  const height = Math.ceil(TABLE_TOP + tableHeight + linesHeight + MARGIN);

  const ops: DrawOp[] = [];
  ops.push({
    op: "text",
    text: model.title,
    x: MARGIN,
    y: TITLE_Y,
    font: IMAGE_FONTS.title,
    color: IMAGE_COLORS.text,
    align: "left",
  });

  const drawRow = (kind: ImageRowKind | "header", cells: readonly string[], y: number) => {
    const fill =
      kind === "header" || kind === "total"
        ? IMAGE_COLORS.headerFill
        : kind === "sub"
          ? IMAGE_COLORS.subFill
          : null;
    if (fill !== null) ops.push({ op: "fill", x: MARGIN, y, w: tableWidth, h: ROW_HEIGHT, color: fill });
    const font = cellFont(kind);
    let x = MARGIN;
    for (let j = 0; j < columns; j++) {
      const text = cellOf(cells, j);
      const w = columnWidths[j];
      const color = kind !== "header" && isNegativeText(text) ? IMAGE_COLORS.negative : IMAGE_COLORS.text;
      const y0 = y + ROW_TEXT_OFFSET;
      if (kind === "header")
        ops.push({ op: "text", text, x: x + w / 2, y: y0, font, color, align: "center" });
      else if (model.align[j] === "right")
        ops.push({ op: "text", text, x: x + w - CELL_PAD, y: y0, font, color, align: "right" });
      else ops.push({ op: "text", text, x: x + CELL_PAD, y: y0, font, color, align: "left" });
      x += w;
    }
  };
  drawRow("header", model.header, TABLE_TOP);
  model.rows.forEach((row, i) => drawRow(row.kind, row.cells, TABLE_TOP + ROW_HEIGHT * (i + 1)));

  const tableBottom = TABLE_TOP + tableHeight;
  for (let k = 0; k <= model.rows.length + 1; k++) {
    const y = TABLE_TOP + ROW_HEIGHT * k + 0.5;
    ops.push({ op: "line", x1: MARGIN, y1: y, x2: MARGIN + tableWidth, y2: y, color: IMAGE_COLORS.grid });
  }
  let x = MARGIN;
  for (let j = 0; j <= columns; j++) {
    ops.push({
      op: "line",
      x1: x + 0.5,
      y1: TABLE_TOP,
      x2: x + 0.5,
      y2: tableBottom,
      color: IMAGE_COLORS.grid,
    });
    x += columnWidths[j] ?? 0;
  }

  let y = tableBottom + LINES_GAP;
  for (const text of model.lines) {
    ops.push({
      op: "text",
      text,
      x: MARGIN,
      y: y + LINE_TEXT_OFFSET,
      font: IMAGE_FONTS.line,
      color: IMAGE_COLORS.text,
      align: "left",
    });
    y += LINE_PITCH;
  }
  return { width, height, tableWidth, columnWidths, ops };
}
