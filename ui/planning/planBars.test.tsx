// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { StatusBreakdownEntry } from "../core";
import { PlanBars, PlanLegend } from "./PlanBars";
import { barSegments, currentShare, legendDelta } from "./planBarsModel";

afterEach(cleanup);

const entry = (id: string, cur: number, prev: number | null): StatusBreakdownEntry => ({
  id,
  name: id === "__none__" ? "미지정" : id,
  color: "#123456",
  cur,
  prev,
});

describe("plan bar model", () => {
  it("splits a bar by value and leaves an all-zero bar empty", () => {
    const entries = [entry("use", 30, 0), entry("scrap", 10, 0), entry("__none__", 60, 0)];
    expect(barSegments(entries, (e) => e.cur, 0).map((s) => s.width)).toEqual([30, 10, 60]);
    expect(barSegments(entries, (e) => e.prev ?? 0, 0).map((s) => s.width)).toEqual([0, 0, 0]);
    expect(barSegments(entries, (e) => e.cur, 1)[0].tooltip).toBe("use 30");
  });

  it.each([
    [[entry("a", 1, null), entry("b", 2, null)], 0, 33],
    [[entry("a", 2, null), entry("b", 1, null)], 0, 67],
    [[entry("a", 0, null), entry("b", 0, null)], 0, 0],
  ])("rounds the current share to a whole per cent (%#)", (entries, index, share) => {
    expect(currentShare(entries, entries[index])).toBe(share);
  });

  it.each([
    [entry("a", 5, null), null],
    [entry("a", 5, 5 + 1e-10), null],
    [entry("a", 8, 5), { arrow: "▲", text: "3", rise: true }],
    [entry("a", 1, 5.5), { arrow: "▼", text: "4.5", rise: false }],
  ])("shows the change against the comparison month (%#)", (e, expected) => {
    expect(legendDelta(e, 1)).toEqual(expected);
  });
});

describe("plan bars", () => {
  const entries = [entry("use", 40, 10), entry("__none__", 60, 90)];

  it("draws the comparison bar only when it is labelled", () => {
    const { container, rerender } = render(<PlanBars entries={entries} curLabel="3월" decimals={0} />);
    expect(container.querySelectorAll(".plan-bar")).toHaveLength(1);
    rerender(<PlanBars entries={entries} curLabel="3월" cmpLabel="2월" decimals={0} />);
    expect([...container.querySelectorAll(".plan-bar-label")].map((n) => n.textContent)).toEqual([
      "2월",
      "3월",
    ]);
  });

  it("opens a plan from its legend chip, showing rises and falls", () => {
    const onPick = vi.fn();
    render(<PlanLegend entries={entries} decimals={0} onPick={onPick} />);
    fireEvent.click(screen.getByText("미지정"));
    expect(onPick).toHaveBeenCalledWith("__none__");
    expect(screen.getByText("▲30").className).toBe("up");
    expect(screen.getByText("▼30").className).toBe("down");
  });
});
