import type { RatioPoint } from "./ratioSeries";
import { SPARK_HEIGHT, SPARK_WIDTH, sparklineShape } from "./sparkline";

/** The long-term ratio of recent months as a small line, with the target as a dashed line. */
export function Sparkline({
  series,
  target,
}: {
  series: readonly Pick<RatioPoint, "month" | "ratio">[];
  target: number | null;
}) {
  const shape = sparklineShape(series, target);
  if (shape === null) return null;
  return (
    <svg
      className="sparkline"
      width={SPARK_WIDTH}
      height={SPARK_HEIGHT}
      viewBox={`0 0 ${SPARK_WIDTH} ${SPARK_HEIGHT}`}
      role="img"
      aria-label={shape.label}
    >
      <title>{shape.tooltip}</title>
      {shape.targetY !== null && (
        <line
          x1={0}
          x2={SPARK_WIDTH}
          y1={shape.targetY}
          y2={shape.targetY}
          stroke="#b45309"
          strokeWidth={1}
          strokeDasharray="3 3"
        />
      )}
      <polyline points={shape.points} fill="none" stroke="#1f2933" strokeWidth={1.5} />
      <circle cx={shape.last.x} cy={shape.last.y} r={3} fill="#1f2933" />
    </svg>
  );
}
