import { nowMillis } from "./clock";
import type { Bucket, PlanStatus, Reason, ReportSettings, Settings } from "./types";

/** Filter value for "no plan status" and, separately, "no reason". Never stored in a Lot record. */
export const NONE_ID = "__none__";
export const NO_STATUS_LABEL = "미지정";
export const NO_REASON_FILTER_LABEL = "미입력";
export const NO_REASON_NAME = "없음";
/** What the execution check and the to-do cards call a plan status the settings no longer hold. */
export const DELETED_ENTRY = "(삭제된 항목)";

/**
 * A plan status's name. No status reads "미지정", and so does an id the settings no longer hold unless the
 * caller names it otherwise: lists that must flag a lost plan show the id itself or "(삭제된 항목)".
 */
export function statusName(
  statuses: readonly PlanStatus[],
  id: string | null | undefined,
  unknown: string = NO_STATUS_LABEL,
): string {
  if (id === null || id === undefined || id === NONE_ID) return NO_STATUS_LABEL;
  return statuses.find((s) => s.id === id)?.name ?? unknown;
}

/** A reason's name; no reason, or one the settings no longer hold, reads `missing`. */
export function reasonName(
  reasons: readonly Reason[],
  id: string | null | undefined,
  missing: string = NO_REASON_NAME,
): string {
  if (id === null || id === undefined) return missing;
  return reasons.find((r) => r.id === id)?.name ?? missing;
}

export const DEFAULT_BUCKETS: readonly Bucket[] = deepFreeze([
  { id: "b1", name: "정상", maxMonths: 6, color: "#16a34a" },
  { id: "b2", name: "1년 이하", maxMonths: 12, color: "#eab308" },
  { id: "b3", name: "1년 이상", maxMonths: 24, color: "#f97316" },
  { id: "b4", name: "2년 이상", maxMonths: null, color: "#dc2626" },
]);

export const DEFAULT_STATUSES: readonly PlanStatus[] = deepFreeze([
  { id: "use", name: "사용", color: "#2563eb" },
  { id: "review", name: "검토", color: "#d97706" },
  { id: "scrap", name: "폐기", color: "#dc2626" },
]);

export const DEFAULT_REASONS: readonly Reason[] = deepFreeze([
  { id: "quality", name: "품질 이상" },
  { id: "demand", name: "수요 감소" },
  { id: "overbuy", name: "과잉 구매" },
  { id: "discontinued", name: "단종" },
  { id: "etc", name: "기타" },
]);

export const DEFAULT_REPORT_SETTINGS: Readonly<ReportSettings> = deepFreeze({
  unit: "t",
  decimals: 0,
  scrapTop: 2,
  consumeBy: "g1",
  consumeTop: 5,
});

/** Colours offered for new buckets and statuses. */
export const COLOR_PALETTE: readonly string[] = deepFreeze([
  "#16a34a",
  "#65a30d",
  "#eab308",
  "#f59e0b",
  "#f97316",
  "#ea580c",
  "#dc2626",
  "#b91c1c",
  "#7c3aed",
  "#2563eb",
  "#0891b2",
  "#64748b",
]);

export const LAYOUT_VERSION = 2;

export const DEFAULT_NO_MOVEMENT_MONTHS = 3;
export const MAX_NO_MOVEMENT_MONTHS = 24;

export const DEFAULT_SETTINGS: Readonly<Settings> = deepFreeze(buildDefaults());

function buildDefaults(): Settings {
  return {
    buckets: DEFAULT_BUCKETS.map((b) => ({ ...b })),
    statuses: DEFAULT_STATUSES.map((s) => ({ ...s })),
    ageMethod: "fullMonth",
    decimals: 2,
    autoCheckUpdate: true,
    updateUrl: "",
    updateProxy: "",
    detailColumnOrder: [],
    detailSortDesc: [],
    detailHiddenColumns: [],
    detailView: "row",
    statusView: "wh",
    report: { ...DEFAULT_REPORT_SETTINGS },
    skipVersion: null,
    displayUnit: "kg",
    targetRatio: null,
    reasons: DEFAULT_REASONS.map((r) => ({ ...r })),
    layoutVer: LAYOUT_VERSION,
    noMovementMonths: DEFAULT_NO_MOVEMENT_MONTHS,
  };
}

/** The months-without-movement threshold, also for a record that never went through normalisation. */
export function noMovementThreshold(settings: Pick<Settings, "noMovementMonths">): number {
  const n = settings.noMovementMonths;
  return isIntIn(n, 1, MAX_NO_MOVEMENT_MONTHS) ? n : DEFAULT_NO_MOVEMENT_MONTHS;
}

/** Colour for a new bucket, given how many there are. */
export function newBucketColor(bucketCount: number): string {
  return COLOR_PALETTE[mod(bucketCount, COLOR_PALETTE.length)];
}

/** Colour for a new plan status, given how many there are. */
export function newStatusColor(statusCount: number): string {
  return COLOR_PALETTE[mod(statusCount + 8, COLOR_PALETTE.length)];
}

function mod(n: number, m: number): number {
  return ((n % m) + m) % m;
}

/** Unique in practice, not by construction: prefix, time in base 36, random tail. */
export function newId(prefix = "id"): string {
  const random = Math.random().toString(36).slice(2, 8);
  return `${prefix}_${nowMillis().toString(36)}_${random}`;
}

type Loose = Record<string, unknown>;

function isRecord(v: unknown): v is Loose {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

function isIntIn(v: unknown, lo: number, hi: number): v is number {
  return typeof v === "number" && Number.isInteger(v) && v >= lo && v <= hi;
}

function normalizeReport(input: unknown): ReportSettings {
  const r = isRecord(input) ? input : {};
  const d = DEFAULT_REPORT_SETTINGS;
  return {
    unit: r.unit === "kg" ? "kg" : "t",
    decimals: isIntIn(r.decimals, 0, 3) ? r.decimals : d.decimals,
    scrapTop: isIntIn(r.scrapTop, 0, 20) ? r.scrapTop : d.scrapTop,
    consumeBy: r.consumeBy === "g2" || r.consumeBy === "item" ? r.consumeBy : "g1",
    consumeTop: isIntIn(r.consumeTop, 1, 30) ? r.consumeTop : d.consumeTop,
  };
}

/**
 * The one gate for stored and restored settings: whatever the input holds, the result has the
 * shape of `Settings`. Unknown keys are carried along so a newer file survives an older program.
 */
export function normalizeSettings(input?: unknown): Settings {
  const given = input !== undefined && input !== null;
  const src: Loose = isRecord(input) ? input : {};
  const defaults = buildDefaults();
  const s: Loose = { ...defaults, ...src };

  if (!Array.isArray(s.buckets) || s.buckets.length === 0) s.buckets = defaults.buckets;
  if (!Array.isArray(s.statuses)) s.statuses = defaults.statuses;
  if (s.ageMethod !== "fullMonth" && s.ageMethod !== "calendarMonth") s.ageMethod = "fullMonth";
  if (typeof s.decimals !== "number" || Number.isNaN(s.decimals) || s.decimals < 0 || s.decimals > 4)
    s.decimals = 2;
  if (!Array.isArray(s.detailColumnOrder)) s.detailColumnOrder = [];
  if (!Array.isArray(s.detailSortDesc)) s.detailSortDesc = [];
  if (!Array.isArray(s.detailHiddenColumns)) s.detailHiddenColumns = [];
  if (s.detailView !== "lot") s.detailView = "row";
  if (s.statusView !== "item" && s.statusView !== "group") s.statusView = "wh";
  s.report = normalizeReport(src.report);
  if (typeof s.skipVersion !== "string" || s.skipVersion === "") s.skipVersion = null;
  delete s.itemSheet;
  if (s.displayUnit !== "kg" && s.displayUnit !== "t") s.displayUnit = "kg";
  if (typeof s.targetRatio !== "number" || !Number.isFinite(s.targetRatio) || s.targetRatio <= 0)
    s.targetRatio = null;
  if (!Array.isArray(s.reasons)) s.reasons = defaults.reasons;
  if (!isIntIn(s.noMovementMonths, 1, MAX_NO_MOVEMENT_MONTHS))
    s.noMovementMonths = DEFAULT_NO_MOVEMENT_MONTHS;

  const storedVer = src.layoutVer === undefined ? 1 : src.layoutVer;
  if (given && !(typeof storedVer === "number" && storedVer >= LAYOUT_VERSION)) {
    s.detailColumnOrder = migrateColumnOrder(s.detailColumnOrder as string[]);
  }
  s.layoutVer = LAYOUT_VERSION;
  return s as unknown as Settings;
}

/** Moves the comparison columns of the detail list next to the columns they compare with. */
export function migrateColumnOrder(order: readonly string[]): string[] {
  const out = [...order];
  for (const [moved, anchor] of [
    ["prevBucket", "bucket"],
    ["prevQty", "qty"],
  ]) {
    const mi = out.indexOf(moved);
    const ai = out.indexOf(anchor);
    if (mi < 0 || ai < 0 || mi < ai) continue;
    out.splice(mi, 1);
    out.splice(out.indexOf(anchor), 0, moved);
  }
  for (const key of ["qtyDelta", "change"]) {
    if (!out.includes(key) || !out.includes("qty")) continue;
    const anchor = key === "change" && out.includes("qtyDelta") ? "qtyDelta" : "qty";
    out.splice(out.indexOf(key), 1);
    out.splice(out.indexOf(anchor) + 1, 0, key);
  }
  return out;
}

function deepFreeze<T>(value: T): T {
  if (typeof value === "object" && value !== null) {
    for (const v of Object.values(value)) deepFreeze(v);
    Object.freeze(value);
  }
  return value;
}
