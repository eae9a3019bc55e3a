import { describe, expect, it } from "vitest";
import { columnLetters } from "./columnLetters";

describe("columnLetters", () => {
  it.each([
    [0, "A"],
    [25, "Z"],
    [26, "AA"],
    [27, "AB"],
    [51, "AZ"],
    [701, "ZZ"],
    [702, "AAA"],
  ])("%i is %s", (n, letters) => {
    expect(columnLetters(n)).toBe(letters);
  });
});
