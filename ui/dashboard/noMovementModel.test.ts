import { describe, expect, it } from "vitest";
import type { StillRun } from "../core";
import { noMovementCard, noMovementNote } from "./noMovementModel";
import { SORTED, month } from "./testRows";

// At 2025-03-31: 250101001 and 250201002 are normal (2 and 1 months old), 240101003 is long-term.
const rows = month(
  [
    { lot: "250101001", warehouse: "A", qty: 10 },
    { lot: "250101001", warehouse: "B", qty: 5 },
    { lot: "250201002", qty: 7 },
    { lot: "240101003", qty: 99 },
  ],
  "2025-03-31",
);
const still = (months: number): StillRun => ({ months, end: "first", since: "2025-01" });
const runs = new Map([
  ["설탕␟250101001", still(3)],
  ["설탕␟250201002", still(2)],
  ["설탕␟240101003", still(9)],
]);

describe("the dashboard's card of Lots without movement", () => {
  it("lists every line of the normal Lots at or above the threshold and nothing long-term", () => {
    expect(noMovementCard(rows, runs, 3, SORTED, "qty")).toMatchObject({
      title: "3개월 이상 움직임 없는 정상 Lot",
      uids: ["o0", "o1"],
      lots: 1,
      value: 15,
    });
    expect(noMovementCard(rows, runs, 2, SORTED, "count")).toMatchObject({
      uids: ["o0", "o1", "o2"],
      value: 2,
    });
  });

  it("shows no figure while the other months are being read", () => {
    expect(noMovementCard(rows, null, 3, SORTED, "qty")).toMatchObject({
      uids: [],
      loading: true,
      description: "다른 달 데이터를 읽는 중입니다…",
    });
  });
});

describe("noMovementNote", () => {
  it.each([
    [
      { months: 2, end: "moved", since: "2025-02" },
      "2025년 2월부터 수량 변동 없음 (2025년 1월 대비 수량 변동)",
    ],
    [{ months: 0, end: "moved", since: "2025-04" }, "2025년 3월 대비 수량 변동"],
    [
      { months: 1, end: "gap", since: "2025-04", missing: "2025-03" },
      "2025년 4월부터 수량 변동 없음 (2025년 3월 데이터가 없어 그 이전은 세지 않음)",
    ],
    [{ months: 3, end: "first", since: "2025-01" }, "2025년 1월부터 수량 변동 없음 (저장된 첫 달)"],
    [{ months: 0, end: "first", since: "2025-04" }, "비교할 이전 달 데이터 없음"],
  ] as const)("%j reads %s", (run, text) => {
    expect(noMovementNote(run)).toBe(text);
  });
});
