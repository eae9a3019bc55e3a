import { afterEach, describe, expect, it } from "vitest";
import { setClock } from "./clock";
import {
  addMonths,
  currentMonth,
  formatDate,
  isValidDate,
  lotReceivedDate,
  monthEndDate,
  monthLabel,
  monthsBetween,
  parseDate,
  previousMonth,
  shortMonthLabel,
  todayDate,
} from "./dates";

describe("calendar", () => {
  it.each([
    [2024, 2, 29, true],
    [2023, 2, 29, false],
    [1900, 2, 29, false],
    [2000, 2, 29, true],
    [2024, 4, 31, false],
    [2024, 13, 1, false],
    [2024, 0, 1, false],
    [2024, 1, 0, false],
    [2024, 1.5, 1, false],
  ])("isValidDate(%i, %s, %i) is %s", (y, m, d, ok) => {
    expect(isValidDate(y, m, d)).toBe(ok);
  });

  it.each([
    ["2024-02-05", { year: 2024, month: 2, day: 5 }],
    [" 2024-02-29 ", { year: 2024, month: 2, day: 29 }],
    ["2024-2-5", null],
    ["2024-02-30", null],
    ["20240205", null],
    ["", null],
    [null, null],
    [undefined, null],
  ])("parseDate(%j)", (text, parts) => {
    expect(parseDate(text)).toEqual(parts);
  });

  it("formats without padding the year", () => {
    expect(formatDate(2024, 3, 7)).toBe("2024-03-07");
    expect(formatDate(999, 12, 31)).toBe("999-12-31");
  });

  it.each([
    ["240229-01", "2024-02-29"],
    ["230229-01", null],
    [" 261102001", "2026-11-02"],
    ["260525003", "2026-05-25"],
    ["260525-A03", "2026-05-25"],
    ["991231", "2099-12-31"],
    ["24010", null],
    ["241301", null],
    ["IMP-A23", null],
    ["LOT없음", null],
    ["", null],
    [null, null],
  ])("lotReceivedDate(%j) = %j", (lot, date) => {
    expect(lotReceivedDate(lot)).toBe(date);
  });
});

describe("monthsBetween", () => {
  it.each([
    ["2024-01-15", "2024-07-14", 5, 6],
    ["2024-01-15", "2024-07-15", 6, 6],
    ["2024-01-31", "2024-06-30", 5, 5],
    ["2023-08-31", "2024-02-29", 6, 6],
    ["2024-01-31", "2024-02-01", 0, 1],
    ["2023-01-31", "2023-02-28", 1, 1],
    ["2024-01-31", "2024-02-28", 0, 1],
    ["2024-08-01", "2024-07-15", 0, 0],
  ])("%s → %s: fullMonth %i, calendarMonth %i", (from, to, full, cal) => {
    expect(monthsBetween(from, to, "fullMonth")).toBe(full);
    expect(monthsBetween(from, to, "calendarMonth")).toBe(cal);
  });

  it("is null when either date is invalid", () => {
    expect(monthsBetween("2024-02-30", "2024-07-01", "fullMonth")).toBeNull();
    expect(monthsBetween("2024-01-01", "", "calendarMonth")).toBeNull();
  });
});

describe("month helpers", () => {
  afterEach(() => setClock(null));

  it("reads today and the current month in local time from the clock", () => {
    setClock(new Date(2025, 0, 31, 23, 59));
    expect(todayDate()).toBe("2025-01-31");
    expect(currentMonth()).toBe("2025-01");
  });

  it.each([
    ["2024-01-31", 1, "2024-02-29"],
    ["2023-01-31", 1, "2023-02-28"],
    ["2024-03-31", -1, "2024-02-29"],
    ["2024-01-15", -13, "2022-12-15"],
    ["2024-11-30", 2, "2025-01-30"],
    ["2024-02-30", 1, "2024-02-30"],
  ])("addMonths(%s, %i) = %s", (date, n, out) => {
    expect(addMonths(date, n)).toBe(out);
  });

  it("gives month ends, previous months and labels", () => {
    expect(monthEndDate("2024-02")).toBe("2024-02-29");
    expect(monthEndDate("2023-02")).toBe("2023-02-28");
    expect(monthEndDate("2024-12")).toBe("2024-12-31");
    expect(previousMonth("2024-01")).toBe("2023-12");
    expect(previousMonth("2024-10")).toBe("2024-09");
    expect(monthLabel("2025-03")).toBe("2025년 3월");
    expect(monthLabel("2025-10")).toBe("2025년 10월");
    expect(monthLabel("")).toBe("");
    expect(shortMonthLabel("2025-03")).toBe("3월");
    expect(shortMonthLabel("")).toBe("");
  });
});
