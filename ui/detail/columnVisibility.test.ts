import { describe, expect, it } from "vitest";
import { withColumnShown } from "./columnVisibility";

describe("withColumnShown", () => {
  it.each([
    [[], "memo", false, ["memo"]],
    [["memo"], "memo", true, []],
    [["memo"], "memo", false, ["memo"]],
    [["memo"], "qty", false, ["memo", "qty"]],
    [[], "lot", false, []],
    [["itemName"], "itemName", false, []],
  ])("%j with %s shown=%s gives %j", (hidden, key, shown, expected) => {
    expect(withColumnShown(hidden, key, shown)).toEqual(expected);
  });
});
