import { describe, expect, it } from "vitest";
import { particleRo } from "./koParticle";

describe("particleRo", () => {
  it.each([
    ["대시보드", "로"],
    ["재고 현황", "으로"],
    ["장기재고 증감", "으로"],
    ["처리 계획", "으로"],
    ["보고 자료", "로"],
    ["데이터 관리", "로"],
    ["서울", "로"],
    ["Report", "(으)로"],
  ])("%s takes %s", (word, particle) => {
    expect(particleRo(word)).toBe(particle);
  });
});
