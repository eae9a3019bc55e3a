import { afterEach, describe, expect, it } from "vitest";
import { setClock } from "./clock";
import {
  COLOR_PALETTE,
  DEFAULT_BUCKETS,
  DEFAULT_SETTINGS,
  migrateColumnOrder,
  newBucketColor,
  newId,
  newStatusColor,
  normalizeSettings,
} from "./settings";

describe("normalizeSettings", () => {
  it("gives the defaults for no input and for an empty record", () => {
    expect(normalizeSettings()).toEqual(DEFAULT_SETTINGS);
    expect(normalizeSettings(null)).toEqual(DEFAULT_SETTINGS);
    expect(normalizeSettings({})).toEqual(DEFAULT_SETTINGS);
    expect(DEFAULT_SETTINGS.layoutVer).toBe(2);
  });

  it("never hands out the shared default lists", () => {
    const s = normalizeSettings();
    expect(s.buckets).not.toBe(DEFAULT_SETTINGS.buckets);
    s.buckets.push({ id: "x", name: "x", maxMonths: 1, color: "#000000" });
    expect(DEFAULT_SETTINGS.buckets).toHaveLength(4);
    expect(Object.isFrozen(DEFAULT_SETTINGS.report)).toBe(true);
  });

  it("replaces an empty bucket list but keeps empty status and reason lists", () => {
    const s = normalizeSettings({ buckets: [], statuses: [], reasons: [] });
    expect(s.buckets).toEqual(DEFAULT_BUCKETS);
    expect(s.statuses).toEqual([]);
    expect(s.reasons).toEqual([]);
    expect(normalizeSettings({ statuses: "x", reasons: 3 }).statuses).toHaveLength(3);
  });

  it("takes lists whole and carries unknown keys along", () => {
    const buckets = [{ id: "odd" }];
    const s = normalizeSettings({ buckets, future: { a: 1 }, itemSheet: true, layoutVer: 2 });
    expect(s.buckets).toBe(buckets);
    expect((s as unknown as Record<string, unknown>).future).toEqual({ a: 1 });
    expect(s).not.toHaveProperty("itemSheet");
  });

  it.each([
    ["decimals", 7, 2],
    ["decimals", 0, 0],
    ["decimals", -1, 2],
    ["decimals", "3", 2],
    ["decimals", Number.NaN, 2],
    ["ageMethod", "calendarMonth", "calendarMonth"],
    ["ageMethod", "days", "fullMonth"],
    ["detailView", "lot", "lot"],
    ["detailView", "LOT", "row"],
    ["statusView", "group", "group"],
    ["statusView", "x", "wh"],
    ["displayUnit", "t", "t"],
    ["displayUnit", "g", "kg"],
    ["targetRatio", 0, null],
    ["targetRatio", -5, null],
    ["targetRatio", "12", null],
    ["targetRatio", Number.POSITIVE_INFINITY, null],
    ["targetRatio", 12.5, 12.5],
    ["skipVersion", "", null],
    ["skipVersion", 3, null],
    ["skipVersion", "1.6.0", "1.6.0"],
    ["detailColumnOrder", "qty", []],
    ["detailSortDesc", null, []],
    ["detailHiddenColumns", "memo", []],
    ["detailHiddenColumns", ["memo", "src"], ["memo", "src"]],
    ["noMovementMonths", 6, 6],
    ["noMovementMonths", 0, 3],
    ["noMovementMonths", 2.5, 3],
    ["noMovementMonths", 25, 3],
    ["noMovementMonths", "4", 3],
  ])("%s %j becomes %j", (key, value, expected) => {
    expect(
      (normalizeSettings({ [key]: value, layoutVer: 2 }) as unknown as Record<string, unknown>)[key],
    ).toEqual(expected);
  });

  it("rebuilds the report options key by key", () => {
    expect(
      normalizeSettings({
        report: { unit: "KG", decimals: 2.5, scrapTop: 21, consumeBy: "g3", consumeTop: 0, extra: 1 },
      }).report,
    ).toEqual({ unit: "t", decimals: 0, scrapTop: 2, consumeBy: "g1", consumeTop: 5 });
    expect(
      normalizeSettings({
        report: { unit: "kg", decimals: 3, scrapTop: 0, consumeBy: "item", consumeTop: 30 },
      }).report,
    ).toEqual({ unit: "kg", decimals: 3, scrapTop: 0, consumeBy: "item", consumeTop: 30 });
  });

  it("migrates the column order only for records older than layout version 2", () => {
    const old = ["itemName", "bucket", "prevBucket", "qty", "change", "prevQty", "qtyDelta"];
    const migrated = ["itemName", "prevBucket", "bucket", "prevQty", "qty", "qtyDelta", "change"];
    expect(normalizeSettings({ detailColumnOrder: old }).detailColumnOrder).toEqual(migrated);
    expect(normalizeSettings({ detailColumnOrder: old, layoutVer: 1 }).detailColumnOrder).toEqual(migrated);
    expect(normalizeSettings({ detailColumnOrder: old, layoutVer: 2 }).detailColumnOrder).toEqual(old);
    expect(normalizeSettings({ detailColumnOrder: old, layoutVer: 2 }).layoutVer).toBe(2);
  });
});

describe("migrateColumnOrder", () => {
  it.each([
    [
      ["a", "prevBucket", "bucket"],
      ["a", "prevBucket", "bucket"],
    ],
    [
      ["change", "prevQty", "qtyDelta"],
      ["change", "prevQty", "qtyDelta"],
    ],
    [
      ["qty", "change"],
      ["qty", "change"],
    ],
    [
      ["change", "x", "qty"],
      ["x", "qty", "change"],
    ],
    [
      ["qtyDelta", "change", "qty"],
      ["qty", "qtyDelta", "change"],
    ],
  ])("%j → %j", (input, output) => {
    const copy = [...input];
    expect(migrateColumnOrder(input)).toEqual(output);
    expect(input).toEqual(copy);
  });
});

describe("ids and colours", () => {
  afterEach(() => setClock(null));

  it("makes ids of prefix, base-36 time and a random tail", () => {
    setClock(new Date(1_700_000_000_000));
    const id = newId("h");
    expect(id).toMatch(new RegExp(`^h_${(1_700_000_000_000).toString(36)}_[0-9a-z]{0,6}$`));
    expect(newId()).toMatch(/^id_/);
    expect(newId("b")).not.toBe(newId("b"));
  });

  it("picks palette colours for new buckets and statuses", () => {
    expect(COLOR_PALETTE).toHaveLength(12);
    expect(newBucketColor(4)).toBe("#f97316");
    expect(newBucketColor(13)).toBe(COLOR_PALETTE[1]);
    expect(newStatusColor(3)).toBe("#64748b");
    expect(newStatusColor(4)).toBe("#16a34a");
  });
});
