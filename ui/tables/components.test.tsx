// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ExportTable } from "./exportTypes";
import { createMemoryBridge } from "../storage";
import { AppStoreCore, StoreContext } from "../store";
import { DataTable, DEFAULT_ROW_LIMIT, NO_SORT, type SortState } from "./DataTable";
import { TableCard } from "./TableCard";
import { Modal, MultiSelectFilter } from "./controls";

afterEach(cleanup);

function bigTable(n: number): ExportTable {
  return {
    title: "목록",
    columns: [
      { key: "name", label: "품명", kind: "text" },
      { key: "qty", label: "수량", kind: "number" },
      { key: "d", label: "증감", kind: "delta" },
    ],
    rows: Array.from({ length: n }, (_, i) => ({
      id: `r${i}`,
      cells: { name: `Lot${i}`, qty: i % 3 === 0 ? 0 : i, d: i === 1 ? 0.0000000005 : i === 2 ? -5 : 5 },
    })),
    total: { id: "__total__", className: "total", cells: { name: "합계", qty: 9, d: 1 } },
  };
}

const bodyRows = (container: HTMLElement) =>
  container.querySelectorAll("tbody tr:not(.dt-more):not(.dt-empty)");

describe("DataTable", () => {
  it("renders rows up to the limit with a show-more line, and more after 더 보기", () => {
    expect(DEFAULT_ROW_LIMIT).toBe(1000);
    // A smaller limit keeps the DOM small; the rule is the same as at 1000 of 1500.
    const { container } = render(<DataTable table={bigTable(150)} decimals={2} rowLimit={100} />);
    expect(bodyRows(container)).toHaveLength(100);
    const more = container.querySelector(".dt-more") as HTMLElement;
    expect(more.textContent).toBe(
      "100행까지 표시 중 (전체 150행) — 더 보기 · 복사/엑셀 내보내기는 전체 행이 포함됩니다.",
    );
    fireEvent.click(within(more).getByText("더 보기"));
    expect(bodyRows(container)).toHaveLength(150);
    expect(container.querySelector(".dt-more")).toBeNull();
  });

  it("colours changes, leaves near-zero changes plain and only lets non-zero figures be clicked", () => {
    const onCell = vi.fn();
    const onRow = vi.fn();
    const { container } = render(
      <DataTable table={bigTable(4)} decimals={2} onCellClick={onCell} onRowClick={onRow} />,
    );
    const cell = (r: number, c: number) => bodyRows(container)[r].children[c] as HTMLElement;
    expect(cell(1, 2).textContent).toBe("-");
    expect(cell(1, 2).className).not.toMatch(/up|down/);
    expect(cell(2, 2).className).toContain("down");
    expect(cell(3, 2).className).toContain("up");
    expect(cell(0, 1).className).not.toContain("cell-link");
    expect(cell(0, 0).className).not.toContain("cell-link");
    fireEvent.click(cell(1, 1));
    expect(onCell).toHaveBeenCalledTimes(1);
    expect(onRow).not.toHaveBeenCalled();
    const total = container.querySelector("tfoot tr") as HTMLElement;
    expect(total.children[1].className).not.toContain("cell-link");
    fireEvent.click(total.children[1]);
    expect(onCell).toHaveBeenCalledTimes(1);
    expect(onRow).not.toHaveBeenCalled();
  });

  it("cycles a numeric header descending, ascending, then the table's own order; text starts ascending", () => {
    function Sorted() {
      const [sort, setSort] = useState<SortState>(NO_SORT);
      return <TableWithSort sort={sort} onSort={setSort} />;
    }
    function TableWithSort(props: { sort: SortState; onSort: (s: SortState) => void }) {
      return <DataTable table={bigTable(3)} decimals={0} {...props} />;
    }
    const { container } = render(<Sorted />);
    const header = (label: string) => screen.getByText(label, { selector: "th" });
    const ids = () => [...bodyRows(container)].map((r) => r.children[0].textContent);
    fireEvent.click(header("수량"));
    expect(header("수량 ▼")).toBeDefined();
    expect(ids()).toEqual(["Lot0", "Lot1", "Lot2"]);
    fireEvent.click(header("수량 ▼"));
    expect(header("수량 ▲")).toBeDefined();
    fireEvent.click(header("수량 ▲"));
    expect(header("수량")).toBeDefined();
    fireEvent.click(header("품명"));
    expect(header("품명 ▲")).toBeDefined();
  });

  it("selects all rows from the header; an empty table's header box stays clear", () => {
    const onChange = vi.fn();
    const { rerender } = render(
      <DataTable
        table={bigTable(3)}
        decimals={0}
        selectable
        selected={new Set(["r0"])}
        onSelectionChange={onChange}
      />,
    );
    fireEvent.click(screen.getByLabelText("전체 선택"));
    expect([...onChange.mock.calls[0][0]]).toEqual(["r0", "r1", "r2"]);
    rerender(
      <DataTable
        table={bigTable(0)}
        decimals={0}
        selectable
        selected={new Set()}
        onSelectionChange={onChange}
      />,
    );
    expect((screen.getByLabelText("전체 선택") as HTMLInputElement).checked).toBe(false);
    expect(screen.getByText("표시할 데이터가 없습니다.")).toBeDefined();
  });

  it("draws two header rows for grouped columns", () => {
    const table: ExportTable = {
      title: "t",
      columns: [
        { key: "w", label: "창고", kind: "text" },
        { key: "p", label: "전월", kind: "number", group: "정상", color: "#16a34a" },
        { key: "c", label: "당월", kind: "number", group: "정상", color: "#16a34a" },
      ],
      rows: [],
    };
    const { container } = render(<DataTable table={table} decimals={0} />);
    const [top, second] = container.querySelectorAll("thead tr");
    expect(
      [...top.children].map((th) => [th.textContent, th.getAttribute("rowspan"), th.getAttribute("colspan")]),
    ).toEqual([
      ["창고", "2", null],
      ["정상", null, "2"],
    ]);
    expect((top.children[1] as HTMLElement).style.borderTop).toContain("3px solid");
    expect([...second.children].map((th) => th.textContent)).toEqual(["전월", "당월"]);
  });
});

describe("TableCard", () => {
  it("copies all rows of the sorted table, not only the rendered ones", async () => {
    const core = new AppStoreCore({ bridge: createMemoryBridge() });
    const copied: string[] = [];
    Object.assign(document, {
      execCommand: () => {
        const event = new Event("copy") as ClipboardEvent;
        Object.defineProperty(event, "clipboardData", {
          value: { setData: (t: string, v: string) => t === "text/plain" && copied.push(v) },
        });
        document.dispatchEvent(event);
        return true;
      },
    });
    function Host() {
      return (
        <StoreContext.Provider value={core.getSnapshot()}>
          <TableCard title="목록" table={bigTable(1500)} decimals={2} rowLimit={20} />
        </StoreContext.Provider>
      );
    }
    render(<Host />);
    fireEvent.click(screen.getByText("수량", { selector: "th" }));
    await act(async () => {
      fireEvent.click(screen.getByText("📋 표 복사"));
    });
    const lines = copied[0].split("\r\n");
    expect(lines).toHaveLength(1502);
    expect(lines[1]).toBe("Lot1499\t1499\t5");
    expect(core.getSnapshot().toasts[0].text).toBe(
      "표를 복사했습니다 (1,500행). 엑셀에서 Ctrl+V로 붙여넣으세요.",
    );
  });
});

describe("MultiSelectFilter", () => {
  const options = Array.from({ length: 10 }, (_, i) => ({
    value: `v${i}`,
    label: i < 3 ? `원료 ${i}` : `Lot ${i}`,
  }));

  function Filter() {
    const [value, setValue] = useState<string[]>([]);
    return <MultiSelectFilter label="품목" options={options} value={value} onChange={setValue} />;
  }

  it("selects only the listed options under a search, and summarises the choice", () => {
    render(<Filter />);
    fireEvent.click(screen.getByText("품목 전체 ▾"));
    fireEvent.change(screen.getByPlaceholderText("검색"), { target: { value: "원료" } });
    fireEvent.click(screen.getByText("모두 선택"));
    expect(screen.getByText("품목 3개 선택 ▾")).toBeDefined();
    fireEvent.change(screen.getByPlaceholderText("검색"), { target: { value: "없는것" } });
    expect(screen.getByText("항목 없음")).toBeDefined();
    fireEvent.click(screen.getByText("전체(해제)"));
    expect(screen.getByText("품목 전체 ▾")).toBeDefined();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByPlaceholderText("검색")).toBeNull();
  });
});

describe("Modal", () => {
  it("closes on Escape and on the backdrop, not on a press inside", () => {
    const onClose = vi.fn();
    render(
      <Modal title="확인" onClose={onClose}>
        <p>본문</p>
      </Modal>,
    );
    fireEvent.mouseDown(screen.getByText("본문"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.mouseDown(document.querySelector(".backdrop") as Element);
    fireEvent.click(screen.getByLabelText("닫기"));
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});
