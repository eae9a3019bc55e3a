import type { Bucket, Settings, ChangeKind, LotIssueKind } from "../core";
import { BLANK_ITEM_LABEL, UNGROUPED_LABEL } from "../tables";
import { CHANGE_LABELS, NONE_ID, bucketName, lotIssueKindInfo } from "../core";
import type { DetailPreset } from "../store";

export type BucketBasis = "cur" | "prev" | "both";

export type DetailContrib = NonNullable<DetailPreset["contrib"]>;

export interface InfoBar {
  from: string | null;
  label: string | null;
  note: string | null;
  conditions: string[];
}

/** The detail list's filters and restrictions; everything a drill-down can set. */
export interface DetailFilters {
  q: string;
  warehouses: string[];
  itemNames: string[];
  groups: string[];
  /** Only ever set from a drill-down. */
  g2: string[] | null;
  /** Sorted bucket indexes as text, "-1" for the undated bucket. */
  buckets: string[];
  statuses: string[];
  reasons: string[];
  changes: string[];
  issues: string[];
  minAge: string;
  /** Least months without movement (text, empty = none). */
  minStill: string;
  basis: BucketBasis;
  uids: string[] | null;
  rowKeys: string[] | null;
  contrib: DetailContrib | null;
  showCmp: boolean;
  showPrevOnly: boolean;
  info: InfoBar | null;
}

export const EMPTY_FILTERS: DetailFilters = {
  q: "",
  warehouses: [],
  itemNames: [],
  groups: [],
  g2: null,
  buckets: [],
  statuses: [],
  reasons: [],
  changes: [],
  issues: [],
  minAge: "",
  minStill: "",
  basis: "cur",
  uids: null,
  rowKeys: null,
  contrib: null,
  showCmp: true,
  showPrevOnly: true,
  info: null,
};

export const EDITED_ISSUE = "edited";
export const TRANSFER_CHANGE = "transfer";

export interface LabelContext {
  settings: Settings;
  sortedBuckets: Bucket[];
}

export function statusNameOf(settings: Settings, id: string): string {
  if (id === NONE_ID) return "미지정";
  return settings.statuses.find((s) => s.id === id)?.name ?? id;
}

export function reasonNameOf(settings: Settings, id: string): string {
  if (id === NONE_ID) return "미입력";
  return settings.reasons.find((r) => r.id === id)?.name ?? id;
}

export function changeFilterLabel(kind: string): string {
  return kind === TRANSFER_CHANGE ? "창고이동" : (CHANGE_LABELS[kind as ChangeKind] ?? kind);
}

export function issueFilterLabel(kind: string): string {
  return kind === EDITED_ISSUE ? "직접 수정/추가" : lotIssueKindInfo(kind as LotIssueKind).label;
}

function bucketText(bucket: string | undefined, basis: BucketBasis, sorted: Bucket[]): string | null {
  const prefix = basis === "prev" ? "전월 " : basis === "both" ? "전월·당월 " : "";
  if (bucket === "long") return `${prefix}장기재고`;
  if (bucket !== undefined && bucket !== "") return `${prefix}구간 ${bucketName(sorted, Number(bucket))}`;
  if (basis === "prev") return "전월 재고 전체";
  if (basis === "both") return "전월·당월 재고 전체";
  return null;
}

/** The condition texts of the info bar, in their fixed order. */
export function presetConditions(preset: DetailPreset, ctx: LabelContext): string[] {
  const out: string[] = [];
  const warehouses = preset.warehouse !== undefined ? [preset.warehouse] : (preset.warehouses ?? []);
  if (warehouses.length > 0) out.push(`창고 ${warehouses.join(", ")}`);
  if (preset.itemName !== undefined)
    out.push(`품명 ${preset.itemName === "" ? BLANK_ITEM_LABEL : preset.itemName}`);
  const groups = preset.g1 !== undefined ? [preset.g1] : (preset.groups ?? []);
  if (groups.length > 0 || preset.g2 !== undefined) {
    let text = `품목군 ${groups.map((g) => (g === "" ? UNGROUPED_LABEL : g)).join(", ")}`;
    if (preset.g2 !== undefined) text += ` › ${preset.g2 === "" ? UNGROUPED_LABEL : preset.g2}`;
    out.push(text);
  }
  const bucket = bucketText(preset.bucket, preset.bucketBasis ?? "cur", ctx.sortedBuckets);
  if (bucket !== null) out.push(bucket);
  const statuses = preset.status !== undefined ? [preset.status] : (preset.statuses ?? []);
  if (statuses.length > 0)
    out.push(`처리 계획 ${statuses.map((s) => statusNameOf(ctx.settings, s)).join(", ")}`);
  if (preset.reason !== undefined) out.push(`사유 ${reasonNameOf(ctx.settings, preset.reason)}`);
  if (preset.change !== undefined) out.push(`변동 ${changeFilterLabel(preset.change)}`);
  if (preset.issue !== undefined) out.push(`점검 ${issueFilterLabel(preset.issue)}`);
  if (preset.q !== undefined && preset.q !== "") out.push(`검색 "${preset.q}"`);
  if (preset.uids !== undefined) out.push(`${preset.uids.length}개 행`);
  if (preset.rowKeys !== undefined) out.push(`${preset.rowKeys.length}개 행`);
  return out;
}

/** Bucket filter values of a preset's bucket: every long-term index for `long`, else the one index. */
export function presetBuckets(bucket: string | undefined, sorted: Bucket[]): string[] {
  if (bucket === undefined || bucket === "") return [];
  if (bucket === "long") return sorted.map((_, i) => String(i)).filter((i) => i !== "0");
  return [bucket];
}

/** The filters a drill-down asks for; the comparison box is only ever switched on, never off. */
export function applyPreset(preset: DetailPreset, current: DetailFilters, ctx: LabelContext): DetailFilters {
  const basis = preset.bucketBasis ?? "cur";
  return {
    q: preset.q ?? "",
    warehouses: preset.warehouse !== undefined ? [preset.warehouse] : [...(preset.warehouses ?? [])],
    itemNames: preset.itemName !== undefined ? [preset.itemName] : [],
    groups: preset.g1 !== undefined ? [preset.g1] : [...(preset.groups ?? [])],
    g2: preset.g2 !== undefined ? [preset.g2] : null,
    buckets: presetBuckets(preset.bucket, ctx.sortedBuckets),
    statuses: preset.status !== undefined ? [preset.status] : [...(preset.statuses ?? [])],
    reasons: preset.reason !== undefined ? [preset.reason] : [],
    changes: preset.change !== undefined ? [preset.change] : [],
    issues: preset.issue !== undefined ? [preset.issue] : [],
    minAge: "",
    minStill: "",
    basis,
    uids: preset.uids ? [...preset.uids] : null,
    rowKeys: preset.rowKeys ? [...preset.rowKeys] : null,
    contrib: preset.contrib ?? null,
    showCmp: current.showCmp || preset.rowKeys !== undefined || basis !== "cur",
    showPrevOnly: true,
    info: {
      from: preset.from ?? null,
      label: preset.label ?? null,
      note: preset.contrib?.note ?? null,
      conditions: presetConditions(preset, ctx),
    },
  };
}

/** Whether "필터 초기화" has anything to clear. */
export function hasAnyFilter(f: DetailFilters): boolean {
  return (
    f.q !== "" ||
    f.warehouses.length > 0 ||
    f.itemNames.length > 0 ||
    f.groups.length > 0 ||
    f.g2 !== null ||
    f.buckets.length > 0 ||
    f.statuses.length > 0 ||
    f.reasons.length > 0 ||
    f.changes.length > 0 ||
    f.issues.length > 0 ||
    f.minAge !== "" ||
    f.minStill !== "" ||
    f.basis !== "cur" ||
    f.uids !== null ||
    f.rowKeys !== null ||
    f.contrib !== null ||
    f.info !== null
  );
}

/** Clears every filter, restriction and the info bar; the two check boxes stay as they are. */
export function resetFilters(f: DetailFilters): DetailFilters {
  return { ...EMPTY_FILTERS, showCmp: f.showCmp, showPrevOnly: f.showPrevOnly };
}

export const UID_RESTRICTION_CLEARED =
  "기준월 또는 비교월이 바뀌어 '선택된 행만 표시' 조건을 해제했습니다. (행 번호는 월마다 다릅니다)";

/**
 * Row uids are positions within one month, so a uid restriction means nothing once the months change:
 * drop it with its contribution column and its caption, and say so, rather than show other lines under
 * the old caption.
 */
export function dropUidRestriction(f: DetailFilters): { filters: DetailFilters; notice: string | null } {
  if (f.uids === null) return { filters: f, notice: null };
  const info =
    f.info === null
      ? null
      : {
          ...f.info,
          label: null,
          note: null,
          conditions: f.info.conditions.filter((c) => c !== `${f.uids?.length ?? 0}개 행`),
        };
  return { filters: { ...f, uids: null, contrib: null, info }, notice: UID_RESTRICTION_CLEARED };
}
