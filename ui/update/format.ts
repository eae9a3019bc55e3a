import type { UpdateState } from "./updateState";

export function formatMegabytes(bytes: number): string {
  return `${(bytes / 1024 / 1024).toFixed(1)}MB`;
}

/** The bar's fill: the share received, or half when the server announced no size. */
export function progressPercent(state: Pick<UpdateState, "downloaded" | "total">): number {
  if (state.total === null || state.total <= 0) return 50;
  return Math.min(100, Math.round((state.downloaded / state.total) * 100));
}

export function progressText(state: Pick<UpdateState, "phase" | "downloaded" | "total">): string {
  if (state.phase === "installing") return "설치 중… 잠시 후 재시작됩니다.";
  const done = formatMegabytes(state.downloaded);
  if (state.total === null) return `다운로드 ${done}`;
  return `다운로드 ${done} / ${formatMegabytes(state.total)} (${progressPercent(state)}%)`;
}

/** An ISO time as Korean local date and time. */
export function koreanDateTime(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : date.toLocaleString("ko-KR");
}
