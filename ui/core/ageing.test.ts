import { describe, expect, it, vi } from "vitest";
import {
  bucketColor,
  bucketIndexOf,
  bucketName,
  bucketRangeText,
  evaluateRows,
  makeLotKey,
  makeRowKey,
  sortBuckets,
} from "./ageing";
import { lotRecord, stock } from "./fixtures";
import { DEFAULT_SETTINGS } from "./settings";
import type { Bucket, LotRecords } from "./types";

const b = (id: string, maxMonths: number | null | undefined, color = "#111111"): Bucket =>
  ({ id, name: id, maxMonths, color }) as Bucket;

describe("buckets", () => {
  const sorted = sortBuckets(DEFAULT_SETTINGS.buckets);

  it("sorts bounded buckets, then keeps only the first open-ended one", () => {
    const out = sortBuckets([b("12", 12), b("6", 6), b("open1", null), b("open2", undefined)]);
    expect(out.map((x) => x.id)).toEqual(["6", "12", "open1"]);
    expect(sortBuckets([b("x", 6), b("absent", undefined), b("y", 6)])).toEqual([
      b("x", 6),
      b("y", 6),
      b("absent", null),
    ]);
  });

  it.each([
    [null, -1],
    [0, 0],
    [6, 0],
    [7, 1],
    [12, 1],
    [13, 2],
    [24, 2],
    [25, 3],
    [400, 3],
  ])("age %s goes to bucket %i with the defaults", (months, index) => {
    expect(bucketIndexOf(months, sorted)).toBe(index);
  });

  it("sends ages beyond every bound to the last bucket when none is open-ended", () => {
    expect(bucketIndexOf(40, sortBuckets([b("6", 6), b("12", 12)]))).toBe(1);
  });

  it("gives equal bounds' lines to the bucket first in settings order", () => {
    const s = sortBuckets([b("first", 6), b("second", 6), b("open", null)]);
    expect(s[bucketIndexOf(5, s)].id).toBe("first");
    expect(bucketIndexOf(7, s)).toBe(2);
  });

  it("describes ranges, names and colours", () => {
    expect([0, 1, 2, 3, -1].map((i) => bucketRangeText(sorted, i))).toEqual([
      "6개월 이하",
      "6개월 초과 ~ 12개월 이하",
      "12개월 초과 ~ 24개월 이하",
      "24개월 초과",
      "Lot 번호로 입고일 계산 불가",
    ]);
    expect(bucketRangeText([b("all", null)], 0)).toBe("전체");
    expect(bucketName(sorted, 1)).toBe("1년 이하");
    expect(bucketName(sorted, -1)).toBe("입고일 확인필요");
    expect(bucketName(sorted, 9)).toBe("");
    expect(bucketColor(sorted, 0)).toBe("#16a34a");
    expect(bucketColor(sorted, -1)).toBe("#9ca3af");
    expect(bucketColor(sorted, 9)).toBe("#999");
    expect(bucketColor([b("no colour", 6, "")], 0)).toBe("#999");
  });

  it("builds trimmed keys", () => {
    expect(makeLotKey(" 원료A ", " L1")).toBe("원료A\u241FL1");
    expect(makeRowKey({ itemName: "원료A ", warehouse: " 1창고", lot: "L1 " })).toBe(
      "원료A\u241F1창고\u241FL1",
    );
  });
});

describe("evaluateRows", () => {
  const settings = DEFAULT_SETTINGS;

  it("ages, buckets and keys every row, copying its own fields", () => {
    const rows = [
      stock({ lot: "240229-01", itemCode: "C1", amount: 0, src: 5, uid: "o0" }),
      stock({ lot: "230229-01", uid: "o1" }),
      stock({ lot: "250101", uid: "a1" }),
    ];
    const out = evaluateRows({ rows, baseDate: "2025-01-31" }, settings, {});
    expect(out[0]).toEqual({
      ...rows[0],
      lotKey: "원료A\u241F240229-01",
      rowKey: "원료A\u241F1창고\u241F240229-01",
      receivedDate: "2024-02-29",
      months: 11,
      bucketIndex: 1,
    });
    expect(out[1]).toMatchObject({ receivedDate: null, months: null, bucketIndex: -1 });
    expect(out[2]).toMatchObject({ months: 0, bucketIndex: 0 });
    expect(out[2]).not.toHaveProperty("g1");
    expect(rows[0]).not.toHaveProperty("lotKey");
  });

  it("gives age 0 to receipts after the base date", () => {
    const [r] = evaluateRows({ rows: [stock({ lot: "250301" })], baseDate: "2025-01-31" }, settings, {});
    expect(r).toMatchObject({ receivedDate: "2025-03-01", months: 0, bucketIndex: 0 });
  });

  it("uses a valid receipt-date override and ignores an invalid one", () => {
    const lots: LotRecords = {
      "원료A\u241FIMP-A23": rec("원료A\u241FIMP-A23", { receivedOverride: "2023-01-10", status: "scrap" }),
      "원료A\u241F240101-01": rec("원료A\u241F240101-01", { receivedOverride: "2024-13-01" }),
    };
    const out = evaluateRows(
      { rows: [stock({ lot: "IMP-A23" }), stock({ lot: "240101-01" })], baseDate: "2025-01-31" },
      settings,
      lots,
    );
    expect(out[0]).toMatchObject({ receivedDate: "2023-01-10", months: 24, bucketIndex: 2 });
    expect(out[1]).toMatchObject({ receivedDate: "2024-01-01", months: 12, bucketIndex: 1 });
  });

  it("gives lines whose texts differ only in blanks the same Lot", () => {
    const lots: LotRecords = {
      "원료A\u241FL-9": rec("원료A\u241FL-9", { status: "use", receivedOverride: " 2024-01-10 " }),
    };
    const out = evaluateRows(
      {
        rows: [stock({ itemName: " 원료A", lot: "L-9 " }), stock({ lot: "L-9", warehouse: " 2창고 " })],
        baseDate: "2025-01-31",
      },
      settings,
      lots,
    );
    expect(out.map((r) => [r.lotKey, r.rowKey, r.receivedDate])).toEqual([
      ["원료A\u241FL-9", "원료A\u241F1창고\u241FL-9", "2024-01-10"],
      ["원료A\u241FL-9", "원료A\u241F2창고\u241FL-9", "2024-01-10"],
    ]);
    // The plan is read from the Lot records where it is shown, so a plan change keeps the rows.
    expect("status" in out[0]).toBe(false);
    expect(out[0].itemName).toBe(" 원료A");
  });

  it("puts every line in bucket −1 when the base date is invalid", () => {
    const out = evaluateRows({ rows: [stock(), stock()], baseDate: "2025-02-30" }, settings, null);
    expect(out.map((r) => [r.months, r.bucketIndex])).toEqual([
      [null, -1],
      [null, -1],
    ]);
  });

  it("follows the age method", () => {
    const snap = { rows: [stock({ lot: "240115" })], baseDate: "2024-07-14" };
    expect(evaluateRows(snap, settings, {})[0].months).toBe(5);
    expect(evaluateRows(snap, { ...settings, ageMethod: "calendarMonth" }, {})[0].months).toBe(6);
  });

  it("keeps nothing of an evaluation that failed part-way", () => {
    const key = "원료A\u241F240101-01";
    const failing = () => {
      throw new Error("조회 실패");
    };
    const snap = { rows: [stock({ lot: "240101-01" })], baseDate: "2025-01-31" };
    const overridden = { [key]: rec(key, { receivedOverride: "2020-05-05" }) };
    expect(() => evaluateRows(snap, settings, overridden, failing)).toThrow();
    expect(evaluateRows(snap, settings, {})[0].receivedDate).toBe("2024-01-01");
  });

  it("asks the group lookup once per item name", () => {
    const groupOf = vi.fn((name: string) => ({ g1: name === "원료A" ? "수지" : "", g2: "" }));
    const rows = [stock(), stock({ warehouse: "2창고" }), stock({ itemName: "원료B" })];
    const out = evaluateRows({ rows, baseDate: "2025-01-31" }, settings, {}, groupOf);
    expect(groupOf).toHaveBeenCalledTimes(2);
    expect(out.map((r) => r.g1)).toEqual(["수지", "수지", ""]);
    expect(out[2].g2).toBe("");
  });
});

function rec(key: string, over: Partial<LotRecords[string]>): LotRecords[string] {
  const [itemName, lot] = key.split("\u241F");
  return lotRecord(itemName, lot, { updatedAt: "2025-01-01T00:00:00.000Z", ...over });
}
