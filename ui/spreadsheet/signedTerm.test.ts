import { describe, expect, it } from "vitest";
import { signedTerm } from "./format";

describe("a term of a sum with its operator", () => {
  it.each([
    { sign: "+", value: 10, shown: { sign: "+", value: 10 } },
    { sign: "+", value: -10, shown: { sign: "\u2212", value: 10 } },
    { sign: "\u2212", value: 15, shown: { sign: "\u2212", value: 15 } },
    { sign: "\u2212", value: -15, shown: { sign: "+", value: 15 } },
    { sign: "+", value: 0, shown: { sign: "+", value: 0 } },
  ] as const)("shows $sign $value with one sign", ({ sign, value, shown }) => {
    expect(signedTerm(sign, value)).toEqual(shown);
  });
});
