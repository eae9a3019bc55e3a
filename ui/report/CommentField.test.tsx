// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CommentField } from "./CommentField";

afterEach(cleanup);

describe("CommentField", () => {
  it("saves the trimmed text on leaving, only when it changed, and retries after a failed write", async () => {
    const save = vi
      .fn<(text: string) => Promise<void>>()
      .mockRejectedValueOnce("디스크 가득 참")
      .mockResolvedValue();
    render(<CommentField stored="" save={save} />);
    const field = screen.getByPlaceholderText("코멘트 (예: BMA 생산 증가)") as HTMLInputElement;

    fireEvent.blur(field);
    expect(save).not.toHaveBeenCalled();

    fireEvent.change(field, { target: { value: "  생산 증가 " } });
    await act(async () => fireEvent.keyDown(field, { key: "Enter" }));
    // Enter leaves the field in a browser; jsdom needs the blur spelled out.
    await act(async () => fireEvent.blur(field));
    expect(save).toHaveBeenLastCalledWith("생산 증가");
    expect(field.value).toBe("  생산 증가 ");
    expect(field.className).toContain("unsaved");

    await act(async () => fireEvent.blur(field));
    expect(save).toHaveBeenCalledTimes(2);
    expect(field.className).not.toContain("unsaved");
  });
});
