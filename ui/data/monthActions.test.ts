import { afterEach, describe, expect, it } from "vitest";
import { setClock } from "../core";
import { canMove, movedBaseDate, replacesMonth } from "./monthActions";

afterEach(() => setClock(null));

describe("moving a month", () => {
  const stored = { month: "2025-10", baseDate: "2025-10-31" };

  it.each([
    ["2025-10", "2025-10-31", false, "nothing would change"],
    ["2025-10", "2025-10-20", true, "only the date changes"],
    ["2025-09", "2025-10-31", true, "only the month changes"],
    ["", "2025-10-31", false, "no month"],
    ["2025-9", "2025-09-30", false, "a month of the wrong form"],
    ["2025-09", "2025-02-30", false, "a date that does not exist"],
    ["2025-09", "", false, "no date"],
  ])("to %s on %s: %s (%s)", (to, date, allowed) => {
    expect(canMove(stored, to, date)).toBe(allowed);
  });

  it("starts a newly chosen month on today in the current month, else on its last day", () => {
    setClock(new Date(2025, 10, 15, 12));
    expect(movedBaseDate("2025-11")).toBe("2025-11-15");
    expect(movedBaseDate("2024-02")).toBe("2024-02-29");
  });

  it("replaces only another stored month", () => {
    const has = (m: string) => m === "2025-09" || m === "2025-10";
    expect(replacesMonth("2025-10", "2025-09", has)).toBe(true);
    expect(replacesMonth("2025-10", "2025-10", has)).toBe(false);
    expect(replacesMonth("2025-10", "2025-08", has)).toBe(false);
  });
});
