import { describe, expect, it } from "vitest";
import { lotIdOf, lotKeyOfId, lotOfTexts } from "./dictionary";
import { LotIdSet } from "./lotIdSet";

describe("Lot numbers", () => {
  it("gives one key one number, whichever string object carries it", () => {
    const a = lotIdOf("원료A\u241F240101-01");
    expect(lotIdOf(["원료A", "240101-01"].join("\u241F"))).toBe(a);
    expect(lotIdOf("원료A\u241F240101-02")).not.toBe(a);
    expect(lotKeyOfId(a)).toBe("원료A\u241F240101-01");
  });

  it("finds the Lot of a row's texts when Lot texts repeat across items and names differ by blanks", () => {
    // In alternation, so that each lookup meets the number the one before left for the Lot text.
    const cases: [string, string, string][] = [
      ["원료B", "L-7", "원료B\u241FL-7"],
      ["원료C", "L-7", "원료C\u241FL-7"],
      ["원료B ", "L-7", "원료B\u241FL-7"],
      ["원료B", " L-7", "원료B\u241FL-7"],
      ["원료C", "L-7", "원료C\u241FL-7"],
      ["원료B", "L-7", "원료B\u241FL-7"],
    ];
    for (const [name, lot, key] of cases) {
      const entry = lotOfTexts(name, lot);
      expect(entry.key, `${name}|${lot}`).toBe(key);
      expect(lotKeyOfId(entry.id)).toBe(key);
      expect(entry.item.prefix).toBe(name.trim() + "\u241F");
    }
  });

  it("keeps a set of numbers through growth, whether built whole or one by one", () => {
    const grown = new LotIdSet();
    const added: boolean[] = [];
    for (let i = 0; i < 5000; i++) added.push(grown.add((i * 7919) % 3001));
    expect(grown.size).toBe(3001);
    expect(added.filter(Boolean)).toHaveLength(3001);
    expect([0, 1500, 3000].every((id) => grown.has(id))).toBe(true);
    expect(grown.has(3001)).toBe(false);

    const whole = new LotIdSet(Int32Array.from([4, 9, 1]));
    expect(whole.add(9)).toBe(false);
    expect(whole.add(2)).toBe(true);
    const seen: number[] = [];
    whole.forEach((id) => seen.push(id));
    expect(seen).toEqual([4, 9, 1, 2]);
  });
});
