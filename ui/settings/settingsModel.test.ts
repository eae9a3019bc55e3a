import { describe, expect, it } from "vitest";
import { COLOR_PALETTE, DEFAULT_SETTINGS, normalizeSettings, type Bucket, type LotRecord } from "../core";
import {
  addBucket,
  addReason,
  addStatus,
  bucketCheck,
  bucketSummary,
  canDeleteBucket,
  defaultBuckets,
  deleteBucket,
  draftFrom,
  isChanged,
  lotCounts,
  mergeDraft,
  moveReason,
  provisionCheck,
  ratioCheck,
  RATIO_ERROR,
  saveProblem,
} from "./settingsModel";

const bucket = (name: string, maxMonths: number | null, id = name): Bucket => ({
  id,
  name,
  maxMonths,
  color: "#000000",
});

describe("bucket check", () => {
  it.each([
    { buckets: [bucket("a", null)], error: "구간은 최소 2개 이상이어야 합니다." },
    {
      buckets: [bucket("a", 6), bucket("b", null, "b"), bucket("c", null)],
      error: "2번째 구간의 최대 개월을 입력하세요.",
    },
    { buckets: [bucket("a", -1), bucket("b", null)], error: "1번째 구간의 최대 개월을 입력하세요." },
    { buckets: [bucket("a", Number.NaN), bucket("b", null)], error: "1번째 구간의 최대 개월을 입력하세요." },
    {
      buckets: [bucket("a", 12), bucket("b", 12), bucket("c", null)],
      error: "최대 개월은 위 구간보다 커야 합니다.",
    },
    // The first failing bucket decides, and names come after every number.
    {
      buckets: [bucket(" ", 12), bucket("b", 6), bucket("c", null)],
      error: "최대 개월은 위 구간보다 커야 합니다.",
    },
    { buckets: [bucket("a", 6), bucket("  ", null)], error: "구간 이름을 입력하세요." },
    // The last bucket's months are never looked at.
    { buckets: [bucket("a", 0), bucket("b", -5)], error: null },
  ])("$error", ({ buckets, error }) => {
    expect(bucketCheck(buckets)).toBe(error);
  });

  it("summarises the ranges with the last bucket open-ended", () => {
    expect(bucketSummary([bucket("정상", 6), bucket("1년 이하", 12), bucket("장기", 30)])).toBe(
      "정상: 6개월 이하  |  1년 이하: 6개월 초과 ~ 12개월 이하  |  장기: 12개월 초과",
    );
  });
});

describe("provision rates", () => {
  const rated = (...rates: (number | undefined)[]) =>
    rates.map((provisionRate, i) => ({
      ...bucket(`b${i}`, i < rates.length - 1 ? 6 * (i + 1) : null),
      provisionRate,
    }));

  it.each([
    { rates: [undefined, 0, 20, 100], error: null },
    { rates: [0, 12.5, 50, 100], error: null },
    {
      rates: [0, 20, 100.5, 100],
      error: "3번째 구간의 충당률은 0에서 100 사이의 숫자로 입력하세요. (비우면 0%)",
    },
    {
      rates: [-1, 20, 50, 100],
      error: "1번째 구간의 충당률은 0에서 100 사이의 숫자로 입력하세요. (비우면 0%)",
    },
    {
      rates: [0, Number.NaN, 50, 100],
      error: "2번째 구간의 충당률은 0에서 100 사이의 숫자로 입력하세요. (비우면 0%)",
    },
  ])("$rates → $error", ({ rates, error }) => {
    const buckets = rated(...rates);
    expect(provisionCheck(buckets)).toBe(error);
    expect(saveProblem({ ...draftFrom(DEFAULT_SETTINGS), buckets })).toBe(error);
  });

  it("are a change of the working copy and are saved with the buckets", () => {
    const draft = draftFrom(DEFAULT_SETTINGS);
    const buckets = draft.buckets.map((b, i) => ({ ...b, provisionRate: [0, 20, 50, 100][i] }));
    expect(isChanged({ ...draft, buckets }, DEFAULT_SETTINGS)).toBe(true);
    const saved = mergeDraft(DEFAULT_SETTINGS, { ...draft, buckets });
    expect(normalizeSettings(JSON.parse(JSON.stringify(saved))).buckets.map((b) => b.provisionRate)).toEqual([
      0, 20, 50, 100,
    ]);
  });
});

describe("adding and deleting buckets", () => {
  it("adds before the open-ended last bucket, 12 months above the one before it", () => {
    const added = addBucket(defaultBuckets(), "b_new");
    expect(added.map((b) => [b.name, b.maxMonths])).toEqual([
      ["정상", 6],
      ["1년 이하", 12],
      ["1년 이상", 24],
      ["새 구간", 36],
      ["2년 이상", null],
    ]);
    expect(added[3]).toMatchObject({ id: "b_new", color: COLOR_PALETTE[4] });
    expect(bucketCheck(added)).toBeNull();
  });

  it("starts from 0 months when the bucket before the last has none", () => {
    expect(addBucket([bucket("a", null), bucket("b", null)], "x")[1].maxMonths).toBe(12);
    expect(addBucket([bucket("a", null)], "x").map((b) => b.name)).toEqual(["새 구간", "a"]);
  });

  it("deleting the last makes the new last open-ended; others just go; two always stay", () => {
    const four = defaultBuckets();
    expect(deleteBucket(four, 3).map((b) => [b.name, b.maxMonths])).toEqual([
      ["정상", 6],
      ["1년 이하", 12],
      ["1년 이상", null],
    ]);
    expect(deleteBucket(four, 1).map((b) => b.maxMonths)).toEqual([6, 24, null]);
    const two = four.slice(2);
    expect(canDeleteBucket(two)).toBe(false);
    expect(deleteBucket(two, 0)).toEqual(two);
  });
});

describe("statuses and reasons", () => {
  it("new statuses take the palette colour 8 places on; new reasons start blank", () => {
    const statuses = addStatus(DEFAULT_SETTINGS.statuses, "s_new");
    expect(statuses.at(-1)).toEqual({ id: "s_new", name: "새 항목", color: COLOR_PALETTE[11] });
    expect(addStatus(statuses, "s2").at(-1)?.color).toBe(COLOR_PALETTE[0]);
    expect(addReason([], "r_new")).toEqual([{ id: "r_new", name: "" }]);
  });

  it("moves a reason up and down, not past either end", () => {
    const reasons = [
      { id: "a", name: "A" },
      { id: "b", name: "B" },
      { id: "c", name: "C" },
    ];
    expect(moveReason(reasons, 2, -1).map((r) => r.id)).toEqual(["a", "c", "b"]);
    expect(moveReason(reasons, 0, 1).map((r) => r.id)).toEqual(["b", "a", "c"]);
    expect(moveReason(reasons, 0, -1)).toEqual(reasons);
  });

  it("counts Lot records per status and reason", () => {
    const record = (status: string | null, reason?: string | null): LotRecord => ({
      key: "k",
      itemName: "i",
      lot: "l",
      status,
      reason,
      updatedAt: "",
    });
    const counts = lotCounts({ a: record("use", "quality"), b: record("use"), c: record(null, "quality") });
    expect(Object.fromEntries(counts.status)).toEqual({ use: 2 });
    expect(Object.fromEntries(counts.reason)).toEqual({ quality: 2 });
  });
});

describe("the ratio target", () => {
  it.each([
    ["", null],
    ["   ", null],
    ["35.5", null],
    ["0", RATIO_ERROR],
    ["100", RATIO_ERROR],
    ["abc", RATIO_ERROR],
    ["-3", RATIO_ERROR],
  ])("%j → %s", (text, error) => {
    expect(ratioCheck(text)).toBe(error);
  });
});

describe("the working copy", () => {
  const saved = normalizeSettings({
    buckets: [bucket("장기", null, "b9"), bucket("정상", 6, "b1")],
    targetRatio: 20,
    displayUnit: "t",
  });

  it("starts in evaluation order and is unchanged until edited", () => {
    const draft = draftFrom(saved);
    expect(draft.buckets.map((b) => b.id)).toEqual(["b1", "b9"]);
    expect(draft.ratioText).toBe("20");
    expect(isChanged(draft, saved)).toBe(false);
  });

  it.each([
    { name: "a bucket colour", edit: (d: ReturnType<typeof draftFrom>) => (d.buckets[0].color = "#111111") },
    { name: "a status name", edit: (d: ReturnType<typeof draftFrom>) => (d.statuses[0].name = "사용 ") },
    { name: "the age method", edit: (d: ReturnType<typeof draftFrom>) => (d.ageMethod = "calendarMonth") },
    { name: "the decimals", edit: (d: ReturnType<typeof draftFrom>) => (d.decimals = 0) },
    { name: "the ratio", edit: (d: ReturnType<typeof draftFrom>) => (d.ratioText = "") },
    { name: "an invalid ratio", edit: (d: ReturnType<typeof draftFrom>) => (d.ratioText = "x") },
    {
      name: "the months without movement",
      edit: (d: ReturnType<typeof draftFrom>) => (d.noMovementMonths = 6),
    },
  ])("counts $name as a change", ({ edit }) => {
    const draft = draftFrom(saved);
    edit(draft);
    expect(isChanged(draft, saved)).toBe(true);
  });

  it("a ratio written another way is no change", () => {
    expect(isChanged({ ...draftFrom(saved), ratioText: "20.0" }, saved)).toBe(false);
  });

  it("saving merges into the newest settings: what changed elsewhere survives, reason names are trimmed", () => {
    const draft = draftFrom(saved);
    draft.ratioText = "35.5";
    draft.decimals = 1;
    draft.statuses[0].name = " 사용 ";
    draft.reasons[0].name = "  품질 문제 ";
    const meanwhile = { ...saved, displayUnit: "kg" as const, updateUrl: "https://mine.test/latest.json" };
    const merged = mergeDraft(meanwhile, draft);
    expect(merged).toMatchObject({
      displayUnit: "kg",
      updateUrl: "https://mine.test/latest.json",
      targetRatio: 35.5,
      decimals: 1,
    });
    expect(merged.statuses[0].name).toBe(" 사용 ");
    expect(merged.reasons[0].name).toBe("품질 문제");
    expect(mergeDraft(saved, { ...draft, ratioText: " " }).targetRatio).toBeNull();
  });

  it("reports the first reason it cannot be saved", () => {
    const draft = draftFrom(saved);
    draft.statuses[1].name = " ";
    draft.reasons[0].name = "";
    draft.ratioText = "0";
    expect(saveProblem(draft)).toBe("처리 계획 이름을 입력하세요.");
    draft.statuses[1].name = "검토";
    expect(saveProblem(draft)).toBe("사유 이름을 입력하세요.");
    draft.reasons[0].name = "품질";
    expect(saveProblem(draft)).toBe(RATIO_ERROR);
    draft.ratioText = "";
    expect(saveProblem(draft)).toBeNull();
  });
});
