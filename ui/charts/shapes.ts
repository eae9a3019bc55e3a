/** What a chart is drawn from, on screen as SVG and in its image on a canvas: one layout, two painters. */
export type Shape =
  | { kind: "rect"; x: number; y: number; w: number; h: number; fill: string; faded?: boolean }
  | { kind: "line"; points: readonly number[]; stroke: string; width: number; dashed?: boolean }
  | { kind: "dot"; x: number; y: number; r: number; fill: string }
  | {
      kind: "text";
      x: number;
      y: number;
      text: string;
      font: string;
      color: string;
      align: "left" | "center" | "right";
    };

/** A clickable area and what it stands for; `tip` lines show while the pointer rests on it. */
export interface ChartTarget<T> {
  x: number;
  y: number;
  w: number;
  h: number;
  value: T;
  label: string;
}

/** A column the pointer can rest on to read its figures. */
export interface ChartColumn {
  x: number;
  w: number;
  tip: string[];
}

export interface ChartModel<T> {
  width: number;
  height: number;
  title: string;
  label: string;
  shapes: Shape[];
  targets: ChartTarget<T>[];
  columns: ChartColumn[];
}
