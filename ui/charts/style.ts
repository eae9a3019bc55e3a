/** The report image's look, which every chart image shares so that both sit well in one mail or slide. */
// The interface's own font first: the page has it loaded, so images draw the same signs on every platform.
export const IMAGE_FAMILY = '"Pretendard", "Malgun Gothic", "맑은 고딕", "Apple SD Gothic Neo", sans-serif';

export const IMAGE_COLORS = {
  background: "#ffffff",
  text: "#111827",
  negative: "#b91c1c",
  headerFill: "#e5e7eb",
  subFill: "#f3f4f6",
  grid: "#9ca3af",
} as const;

export const CHART_FONTS = {
  title: `bold 15px ${IMAGE_FAMILY}`,
  axis: `11px ${IMAGE_FAMILY}`,
  label: `12px ${IMAGE_FAMILY}`,
  value: `bold 12px ${IMAGE_FAMILY}`,
} as const;

export const CHART_COLORS = {
  ...IMAGE_COLORS,
  muted: "#6b7280",
  axis: "#d1d5db",
  ratio: "#1f2933",
  target: "#b45309",
  rise: "#dc2626",
  fall: "#2563eb",
  base: "#475569",
} as const;
