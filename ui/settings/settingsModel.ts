import {
  bucketRangeText,
  DEFAULT_BUCKETS,
  DEFAULT_REASONS,
  DEFAULT_STATUSES,
  newBucketColor,
  newStatusColor,
  noMovementThreshold,
  sortBuckets,
  type AgeMethod,
  type Bucket,
  type LotRecords,
  type PlanStatus,
  type Reason,
  type Settings,
} from "../core";

/** The settings page's working copy: edited freely, saved only with "설정 저장". */
export interface SettingsDraft {
  buckets: Bucket[];
  statuses: PlanStatus[];
  ageMethod: AgeMethod;
  decimals: number;
  reasons: Reason[];
  ratioText: string;
  noMovementMonths: number;
}

export const NEW_BUCKET_NAME = "새 구간";
export const NEW_STATUS_NAME = "새 항목";
export const RATIO_ERROR =
  "목표 비율은 0보다 크고 100보다 작은 숫자로 입력하세요. (목표가 없으면 비워 두세요)";
export const BLANK_STATUS_NAME = "처리 계획 이름을 입력하세요.";
export const BLANK_REASON_NAME = "사유 이름을 입력하세요.";
export const SETTINGS_SAVED = "설정을 저장했습니다. 모든 화면에 즉시 반영됩니다.";

export function draftFrom(settings: Settings): SettingsDraft {
  return {
    buckets: sortBuckets(settings.buckets).map((b) => ({ ...b })),
    statuses: settings.statuses.map((s) => ({ ...s })),
    ageMethod: settings.ageMethod,
    decimals: settings.decimals,
    reasons: settings.reasons.map((r) => ({ ...r })),
    ratioText: settings.targetRatio === null ? "" : String(settings.targetRatio),
    noMovementMonths: noMovementThreshold(settings),
  };
}

/** The first problem of the buckets in their shown order, or null. */
export function bucketCheck(buckets: readonly Bucket[]): string | null {
  if (buckets.length < 2) return "구간은 최소 2개 이상이어야 합니다.";
  for (let i = 0; i < buckets.length - 1; i++) {
    const max = buckets[i].maxMonths;
    if (max === null || !Number.isFinite(max) || max < 0)
      return `${i + 1}번째 구간의 최대 개월을 입력하세요.`;
    const previous = i > 0 ? buckets[i - 1].maxMonths : null;
    if (previous !== null && max <= previous) return "최대 개월은 위 구간보다 커야 합니다.";
  }
  if (buckets.some((b) => b.name.trim() === "")) return "구간 이름을 입력하세요.";
  return null;
}

/** The first bucket whose provision rate is not a number from 0 to 100, or null; an empty rate means 0. */
export function provisionCheck(buckets: readonly Bucket[]): string | null {
  const at = buckets.findIndex(
    (b) =>
      b.provisionRate !== undefined &&
      !(Number.isFinite(b.provisionRate) && b.provisionRate >= 0 && b.provisionRate <= 100),
  );
  return at < 0 ? null : `${at + 1}번째 구간의 충당률은 0에서 100 사이의 숫자로 입력하세요. (비우면 0%)`;
}

/** The range text of every bucket; the last one always takes everything above. */
export function bucketRanges(buckets: readonly Bucket[]): string[] {
  const shown = buckets.map((b, i) => (i === buckets.length - 1 ? { ...b, maxMonths: null } : b));
  return shown.map((_, i) => bucketRangeText(shown, i));
}

/** "{name}: {range}" for every bucket, as one line. */
export function bucketSummary(buckets: readonly Bucket[]): string {
  const ranges = bucketRanges(buckets);
  return buckets.map((b, i) => `${b.name}: ${ranges[i]}`).join("  |  ");
}

export function defaultBuckets(): Bucket[] {
  return DEFAULT_BUCKETS.map((b) => ({ ...b }));
}

export function defaultStatuses(): PlanStatus[] {
  return DEFAULT_STATUSES.map((s) => ({ ...s }));
}

export function defaultReasons(): Reason[] {
  return DEFAULT_REASONS.map((r) => ({ ...r }));
}

/** A new bucket just before the last, twelve months above the one before it. */
export function addBucket(buckets: readonly Bucket[], id: string): Bucket[] {
  const beforeLast = buckets.length >= 2 ? buckets[buckets.length - 2].maxMonths : null;
  const added: Bucket = {
    id,
    name: NEW_BUCKET_NAME,
    maxMonths: (beforeLast ?? 0) + 12,
    color: newBucketColor(buckets.length),
  };
  const at = Math.max(0, buckets.length - 1);
  return [...buckets.slice(0, at), added, ...buckets.slice(at)];
}

export function canDeleteBucket(buckets: readonly Bucket[]): boolean {
  return buckets.length > 2;
}

/** Removes a bucket; when it was the last, the new last one takes everything above. */
export function deleteBucket(buckets: readonly Bucket[], index: number): Bucket[] {
  if (!canDeleteBucket(buckets)) return [...buckets];
  const rest = buckets.filter((_, i) => i !== index);
  if (index !== buckets.length - 1) return rest;
  return rest.map((b, i) => (i === rest.length - 1 ? { ...b, maxMonths: null } : b));
}

export function addStatus(statuses: readonly PlanStatus[], id: string): PlanStatus[] {
  return [...statuses, { id, name: NEW_STATUS_NAME, color: newStatusColor(statuses.length) }];
}

export function addReason(reasons: readonly Reason[], id: string): Reason[] {
  return [...reasons, { id, name: "" }];
}

/** Swaps a reason with its neighbour above (-1) or below (+1). */
export function moveReason(reasons: readonly Reason[], index: number, step: -1 | 1): Reason[] {
  const other = index + step;
  if (other < 0 || other >= reasons.length) return [...reasons];
  const next = [...reasons];
  [next[index], next[other]] = [next[other], next[index]];
  return next;
}

/** The target ratio the text stands for: null when blank, NaN when it is no number. */
export function parseRatio(text: string): number | null {
  return text.trim() === "" ? null : Number(text);
}

export function ratioCheck(text: string): string | null {
  const value = parseRatio(text);
  if (value === null) return null;
  return Number.isFinite(value) && value > 0 && value < 100 ? null : RATIO_ERROR;
}

export function isChanged(draft: SettingsDraft, saved: Settings): boolean {
  const json = JSON.stringify;
  const savedRatio = saved.targetRatio;
  const ratio = parseRatio(draft.ratioText);
  return (
    json(draft.buckets) !== json(sortBuckets(saved.buckets)) ||
    json(draft.statuses) !== json(saved.statuses) ||
    json(draft.reasons) !== json(saved.reasons) ||
    draft.ageMethod !== saved.ageMethod ||
    draft.decimals !== saved.decimals ||
    draft.noMovementMonths !== noMovementThreshold(saved) ||
    !Object.is(ratio, savedRatio)
  );
}

/** Why the copy cannot be saved, in the order the user is told, or null. */
export function saveProblem(draft: SettingsDraft): string | null {
  return (
    bucketCheck(draft.buckets) ??
    provisionCheck(draft.buckets) ??
    (draft.statuses.some((s) => s.name.trim() === "") ? BLANK_STATUS_NAME : null) ??
    (draft.reasons.some((r) => r.name.trim() === "") ? BLANK_REASON_NAME : null) ??
    ratioCheck(draft.ratioText)
  );
}

/**
 * The settings to save: the newest settings with the working values in place, so what changed elsewhere
 * meanwhile (the unit, the update settings) is kept.
 */
export function mergeDraft(current: Settings, draft: SettingsDraft): Settings {
  return {
    ...current,
    buckets: draft.buckets,
    statuses: draft.statuses,
    ageMethod: draft.ageMethod,
    decimals: draft.decimals,
    reasons: draft.reasons.map((r) => ({ ...r, name: r.name.trim() })),
    targetRatio: parseRatio(draft.ratioText),
    noMovementMonths: draft.noMovementMonths,
  };
}

/** How many Lot records carry each status id and each reason id. */
export function lotCounts(records: LotRecords): { status: Map<string, number>; reason: Map<string, number> } {
  const status = new Map<string, number>();
  const reason = new Map<string, number>();
  for (const record of Object.values(records)) {
    if (record.status != null) status.set(record.status, (status.get(record.status) ?? 0) + 1);
    if (record.reason != null) reason.set(record.reason, (reason.get(record.reason) ?? 0) + 1);
  }
  return { status, reason };
}

export function statusDeleteQuestion(count: number): string {
  return `이 처리 계획이 지정된 Lot이 ${count}건 있습니다. 삭제하면 ‘미지정’으로 표시됩니다. 삭제할까요?`;
}

export function reasonDeleteQuestion(name: string, count: number): string {
  return `‘${name}’ 사유가 지정된 Lot이 ${count}건 있습니다. 삭제하면 ‘사유 미입력’으로 집계됩니다. 삭제할까요?`;
}
