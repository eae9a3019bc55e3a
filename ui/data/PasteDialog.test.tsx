// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { detectDelimiter, splitDelimited } from "../import";
import { PasteDialog } from "./PasteDialog";

const HTML =
  '<table><tr><td>품명</td><td>Lot</td><td>수량</td></tr><tr><td>설탕</td><td>250105001</td><td x:num="1234.5678">1,234.57</td></tr></table>';

function open() {
  const onNext = vi.fn(() => true);
  render(
    <PasteDialog
      month="2025-03"
      onClose={() => undefined}
      onNext={onNext}
      splitText={(t) => splitDelimited(t, detectDelimiter(t))}
    />,
  );
  return { onNext, box: screen.getByLabelText("붙여넣을 표") };
}

function paste(box: HTMLElement, text: string, html: string) {
  fireEvent.paste(box, {
    clipboardData: { getData: (type: string) => (type === "text/html" ? html : text) },
  });
  fireEvent.change(box, { target: { value: text } });
}

afterEach(cleanup);

describe("PasteDialog", () => {
  it("keeps the grid of the pasted HTML through later edits of the text", () => {
    const { onNext, box } = open();
    paste(box, "품명\tLot\t수량\n설탕\t250105001\t1,234.57", HTML);
    expect(screen.getByText("엑셀의 실제 값(소수점 전체)으로 읽었습니다 — 2행")).toBeTruthy();
    fireEvent.change(box, { target: { value: "품명\tLot\t수량\n설탕\t250105001\t9" } });
    fireEvent.click(screen.getByRole("button", { name: "다음" }));
    expect(onNext).toHaveBeenCalledWith(
      [
        ["품명", "Lot", "수량"],
        ["설탕", "250105001", "1234.5678"],
      ],
      true,
    );
  });

  it("reads plain text once the text was emptied and pasted again without HTML", () => {
    const { onNext, box } = open();
    paste(box, "x", HTML);
    fireEvent.change(box, { target: { value: "  " } });
    expect((screen.getByRole("button", { name: "다음" }) as HTMLButtonElement).disabled).toBe(true);
    paste(box, "품명,Lot,수량\n설탕,250105001,5", "");
    expect(screen.getByText(/텍스트로만 붙여넣어져/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "다음" }));
    expect(onNext).toHaveBeenCalledWith(
      [
        ["품명", "Lot", "수량"],
        ["설탕", "250105001", "5"],
      ],
      false,
    );
  });
});
