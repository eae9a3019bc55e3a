import { describe, expect, it } from "vitest";
import { DEFAULT_SETTINGS } from "../core";
import {
  EMPTY_FILTERS,
  UID_RESTRICTION_CLEARED,
  applyPreset,
  dropUidRestriction,
  hasAnyFilter,
  resetFilters,
} from "./detailPreset";
import { SORTED } from "../dashboard/testRows";

const ctx = { settings: DEFAULT_SETTINGS, sortedBuckets: SORTED };

describe("applyPreset", () => {
  it("opens the long-term figure with every bucket but the first and not the undated one", () => {
    const f = applyPreset({ bucket: "long", from: "dashboard", nonce: 1 }, EMPTY_FILTERS, ctx);
    expect(f.buckets).toEqual(["1", "2", "3"]);
    expect(f.info).toEqual({ from: "dashboard", label: null, note: null, conditions: ["장기재고"] });
  });

  it("lets the single values win over the lists and writes every condition in order", () => {
    const status = DEFAULT_SETTINGS.statuses[0];
    const f = applyPreset(
      {
        warehouse: "1창고",
        warehouses: ["x", "y"],
        itemName: "",
        g1: "",
        g2: "분말",
        status: "__none__",
        statuses: [status.id],
        reason: "__none__",
        change: "transfer",
        issue: "edited",
        q: "설탕",
        bucket: "-1",
        bucketBasis: "prev",
        rowKeys: ["a", "b"],
        label: "전월 1창고",
      },
      { ...EMPTY_FILTERS, showCmp: false },
      ctx,
    );
    expect(f).toMatchObject({
      warehouses: ["1창고"],
      itemNames: [""],
      groups: [""],
      g2: ["분말"],
      statuses: ["__none__"],
      reasons: ["__none__"],
      changes: ["transfer"],
      issues: ["edited"],
      buckets: ["-1"],
      basis: "prev",
      showCmp: true,
      showPrevOnly: true,
    });
    expect(f.info?.conditions).toEqual([
      "창고 1창고",
      "품명 (품명 빈칸)",
      "품목군 (품목군 미지정) › 분말",
      "전월 구간 입고일 확인필요",
      "처리 계획 미지정",
      "사유 미입력",
      "변동 창고이동",
      "점검 직접 수정/추가",
      '검색 "설탕"',
      "2개 행",
    ]);
  });

  it("names the whole previous month when only the basis is given", () => {
    expect(applyPreset({ bucketBasis: "both" }, EMPTY_FILTERS, ctx).info?.conditions).toEqual([
      "전월·당월 재고 전체",
    ]);
    expect(applyPreset({ bucketBasis: "cur" }, EMPTY_FILTERS, ctx).info?.conditions).toEqual([]);
  });

  it("leaves the comparison box as it was for a plain current-month drill-down", () => {
    expect(applyPreset({ warehouse: "A" }, { ...EMPTY_FILTERS, showCmp: false }, ctx).showCmp).toBe(false);
  });
});

describe("resetting and month changes", () => {
  it("clears filters but keeps the two check boxes", () => {
    const f = applyPreset({ warehouse: "A", uids: ["o1"] }, { ...EMPTY_FILTERS, showPrevOnly: false }, ctx);
    expect(hasAnyFilter(f)).toBe(true);
    const reset = resetFilters({ ...f, showCmp: false, showPrevOnly: false });
    expect(hasAnyFilter(reset)).toBe(false);
    expect(reset).toMatchObject({ showCmp: false, showPrevOnly: false, basis: "cur" });
  });

  it("drops a uid restriction, its contribution and caption when the months change", () => {
    const f = applyPreset(
      {
        uids: ["o1", "o2"],
        warehouse: "A",
        label: "처리 계획 이행 점검",
        contrib: { label: "감소량", note: "n", base: true, values: { k: 1 } },
        from: "dashboard",
      },
      EMPTY_FILTERS,
      ctx,
    );
    const { filters, notice } = dropUidRestriction(f);
    expect(notice).toBe(UID_RESTRICTION_CLEARED);
    expect(filters).toMatchObject({ uids: null, contrib: null, warehouses: ["A"] });
    expect(filters.info).toEqual({ from: "dashboard", label: null, note: null, conditions: ["창고 A"] });
    expect(dropUidRestriction(filters)).toEqual({ filters, notice: null });
  });
});
