import { useMemo, useState } from "react";
import { FADED_OPACITY, renderChartImage } from "./chartImage";
import { copyImageAction, type ImageToast, type SaveFile } from "./png";
import type { ChartModel, Shape } from "./shapes";

export interface ChartViewProps<T> {
  model: ChartModel<T>;
  /** File name of the image without extension. */
  imageName: string;
  saveFile: SaveFile;
  toast: ImageToast;
  onPick?: (value: T) => void;
  /** A line under the chart, such as the assumptions it rests on. */
  note?: string;
}

function ShapeSvg({ shape }: { shape: Shape }) {
  if (shape.kind === "rect")
    return (
      <rect
        x={shape.x}
        y={shape.y}
        width={shape.w}
        height={shape.h}
        fill={shape.fill}
        opacity={shape.faded ? FADED_OPACITY : undefined}
      />
    );
  if (shape.kind === "line") {
    const points: string[] = [];
    for (let i = 0; i + 1 < shape.points.length; i += 2)
      points.push(`${shape.points[i]},${shape.points[i + 1]}`);
    return (
      <polyline
        points={points.join(" ")}
        fill="none"
        stroke={shape.stroke}
        strokeWidth={shape.width}
        strokeDasharray={shape.dashed ? "4 3" : undefined}
      />
    );
  }
  if (shape.kind === "dot") return <circle cx={shape.x} cy={shape.y} r={shape.r} fill={shape.fill} />;
  return (
    <text
      x={shape.x}
      y={shape.y}
      fill={shape.color}
      style={{ font: shape.font }}
      dominantBaseline="central"
      textAnchor={shape.align === "left" ? "start" : shape.align === "right" ? "end" : "middle"}
    >
      {shape.text}
    </text>
  );
}

/** A chart drawn as SVG with its figures on hover, clickable bars and "이미지 복사". */
export function ChartView<T>(props: ChartViewProps<T>) {
  const { model } = props;
  const [hover, setHover] = useState<number | null>(null);
  const column = hover === null ? undefined : model.columns[hover];
  // The same elements on every render let React skip the drawing when only the page around it changed.
  const drawing = useMemo(() => model.shapes.map((s, i) => <ShapeSvg key={i} shape={s} />), [model]);
  const copy = () =>
    copyImageAction(() => renderChartImage(model), props.imageName, props.saveFile, props.toast);
  return (
    <div className="chart">
      <div className="chart-actions no-print">
        <button type="button" onClick={copy}>
          이미지 복사
        </button>
      </div>
      <div className="chart-frame">
        <svg
          className="chart-svg"
          viewBox={`0 0 ${model.width} ${model.height}`}
          width={model.width}
          height={model.height}
          role="img"
          aria-label={model.label}
          onMouseLeave={() => setHover(null)}
        >
          {model.columns.map((c, i) => (
            <rect
              key={`c${i}`}
              className="chart-column"
              x={c.x}
              y={0}
              width={c.w}
              height={model.height}
              fill={hover === i ? "#eff4ff" : "transparent"}
              onMouseEnter={() => setHover(i)}
            />
          ))}
          {drawing}
          {model.targets.map((t, i) => (
            <rect
              key={`t${i}`}
              className="chart-target"
              x={t.x}
              y={t.y}
              width={t.w}
              height={t.h}
              fill="transparent"
              role="button"
              tabIndex={props.onPick ? 0 : -1}
              aria-label={t.label}
              onMouseEnter={() => setHover(model.columns.findIndex((c) => t.x >= c.x && t.x < c.x + c.w))}
              onClick={() => props.onPick?.(t.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") props.onPick?.(t.value);
              }}
            />
          ))}
        </svg>
        {column !== undefined && (
          <div
            className="chart-tip"
            role="tooltip"
            style={{ left: `${((column.x + column.w) / model.width) * 100}%` }}
          >
            {column.tip.map((line, i) => (
              <div key={i} className={i === 0 ? "chart-tip-head" : undefined}>
                {line}
              </div>
            ))}
          </div>
        )}
      </div>
      {props.note !== undefined && <div className="chart-note">{props.note}</div>}
    </div>
  );
}
