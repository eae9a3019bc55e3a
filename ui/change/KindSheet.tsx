import { useLayoutEffect, useMemo, useRef, useState } from "react";
import { formatNumber, qtyInUnit } from "../spreadsheet";
import { useTableActions } from "../tables";
import { kindLotCount, kindSum, type KindItem, type SheetKind } from "./changeAnalysis";
import { buildKindTable, itemLabel, kindTotalText, lotLine, type ChangeContext } from "./changeTables";
import { FLOW_TEXTS, SHEET_TEXTS } from "./changeTexts";
import { isExpanded, sheetLines, visibleRange, type SheetExpansion } from "./changeSheet";
import type { LotTarget } from "../lotPanel";
import { PlanSelect } from "./PlanSelect";

/** Every line has this height, so the scroll offset alone says which lines are in view. */
const LINE_HEIGHT = 32;
const COLUMNS = 8;

interface Props {
  kind: SheetKind;
  items: readonly KindItem[];
  ctx: ChangeContext;
  expansion: SheetExpansion;
  filterInForce: boolean;
  onToggle: (itemKey: string) => void;
  onAll: (open: boolean) => void;
  onOpenLot: (target: LotTarget) => void;
}

function Contribution({ v, decimals }: { v: number; decimals: number }) {
  if (Math.abs(v) < 1e-9) return <>-</>;
  return (
    <span className={v > 0 ? "up" : "down"}>
      {v > 0 ? "▲" : "▼"}
      {formatNumber(Math.abs(v), decimals)}
    </span>
  );
}

/** One kind of change, item by item with the Lots behind it; only the lines in view are drawn. */
export function KindSheet({ kind, items, ctx, expansion, filterInForce, onToggle, onAll, onOpenLot }: Props) {
  const actions = useTableActions();
  const label = FLOW_TEXTS[kind].label;
  const texts = SHEET_TEXTS[kind];
  const u = `(${ctx.unit})`;
  const lines = useMemo(() => sheetLines(items, expansion), [items, expansion]);
  const scroller = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewHeight, setViewHeight] = useState(() => Math.round(window.innerHeight * 0.62));

  useLayoutEffect(() => {
    const el = scroller.current;
    if (el === null) return;
    const measure = () => setViewHeight(el.clientHeight || Math.round(window.innerHeight * 0.62));
    measure();
    window.addEventListener("resize", measure);
    return () => window.removeEventListener("resize", measure);
  }, [items.length]);

  const { start, end } = visibleRange(lines.length, LINE_HEIGHT, scrollTop, viewHeight);
  const table = () => buildKindTable(kind, items, ctx);
  const empty = items.length === 0;

  return (
    <section className="card change-sheet" data-testid={`sheet-${kind}`}>
      <div className="card-head">
        <div>
          <h3 className="card-title">
            {label} <span className="muted sheet-sub">{texts.sub}</span>
          </h3>
          <div className="muted card-sub">
            {formatNumber(items.length, 0)}개 품목 · Lot {formatNumber(kindLotCount(items), 0)}개 · 품목 줄:
            펼치기/접기 · Lot 줄: Lot 상세 · 단위 {ctx.unit}
          </div>
        </div>
        <div className="card-actions">
          <button type="button" disabled={empty} onClick={() => onAll(true)}>
            모두 펼치기
          </button>
          <button type="button" disabled={empty} onClick={() => onAll(false)}>
            모두 접기
          </button>
          <button
            type="button"
            disabled={empty}
            title="엑셀에 바로 붙여넣을 수 있도록 복사"
            onClick={() => void actions.copy(table())}
          >
            📋 표 복사
          </button>
          <button
            type="button"
            disabled={empty}
            onClick={() => void actions.exportTables([table()], `장기재고증감_${label}`)}
          >
            ⬇ 엑셀 내보내기
          </button>
        </div>
      </div>
      {empty ? (
        <div className="sheet-empty">{texts.empty}</div>
      ) : (
        <div
          className="sheet-scroll"
          ref={scroller}
          onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
        >
          <table className="sheet-table">
            <colgroup>
              <col style={{ width: "22%" }} />
              <col style={{ width: "18%" }} />
              <col style={{ width: "9%" }} />
              <col style={{ width: "14%" }} />
              <col style={{ width: "9%" }} />
              <col style={{ width: "9%" }} />
              <col style={{ width: "9%" }} />
              <col style={{ width: "10%" }} />
            </colgroup>
            <thead>
              <tr>
                <th>품명 / Lot</th>
                <th>창고별 수량</th>
                <th>입고일</th>
                <th>전월 구간 → 당월 구간</th>
                <th>전월 수량{u}</th>
                <th>당월 수량{u}</th>
                <th>반영량{u}</th>
                <th>처리 계획</th>
              </tr>
            </thead>
            <tbody>
              {start > 0 && <tr aria-hidden style={{ height: start * LINE_HEIGHT }} />}
              {lines.slice(start, end).map((line) => {
                if (line.lot === undefined) {
                  const open = isExpanded(expansion, line.item.key);
                  return (
                    <tr
                      key={`i:${line.item.key}`}
                      className="item-line"
                      title={open ? "접기" : "펼치기"}
                      aria-expanded={open}
                      onClick={() => onToggle(line.item.key)}
                    >
                      <td colSpan={COLUMNS - 2}>
                        {open ? "▾" : "▸"} <b>{itemLabel(line.item.itemName)}</b>{" "}
                        <span className="muted">
                          {line.item.itemCode !== "" && `${line.item.itemCode} · `}Lot{" "}
                          {formatNumber(line.item.lots.length, 0)}개
                        </span>
                      </td>
                      <td className="num">
                        <Contribution v={qtyInUnit(line.item.sum, ctx.unit)} decimals={ctx.decimals} />
                      </td>
                      <td />
                    </tr>
                  );
                }
                const l = lotLine(line.lot.pair, line.lot.v, ctx);
                return (
                  <tr
                    key={`l:${l.lotKey}`}
                    className={"lot-line" + (l.gone ? " gone" : "")}
                    onClick={() => onOpenLot({ itemName: l.itemName, lot: l.lot })}
                  >
                    <td className="lot-cell">{l.lot}</td>
                    <td title={l.wh}>{l.wh}</td>
                    <td>{l.received ?? <span className="warn">확인필요</span>}</td>
                    <td>
                      {l.prevBucket ?? "-"} → {l.curBucket ?? "없음"}
                    </td>
                    <td className="num">
                      {l.prevQty === null ? "-" : formatNumber(l.prevQty, ctx.decimals)}
                    </td>
                    <td className="num">{l.curQty === null ? "0" : formatNumber(l.curQty, ctx.decimals)}</td>
                    <td className="num">
                      <Contribution v={l.v} decimals={ctx.decimals} />
                    </td>
                    <td>
                      <PlanSelect
                        lotKey={l.lotKey}
                        itemName={l.itemName}
                        lot={l.lot}
                        status={l.status}
                        statuses={ctx.statuses}
                      />
                    </td>
                  </tr>
                );
              })}
              {end < lines.length && (
                <tr aria-hidden style={{ height: (lines.length - end) * LINE_HEIGHT }} />
              )}
            </tbody>
            <tfoot>
              <tr>
                <td colSpan={COLUMNS - 2}>{kindTotalText(items)}</td>
                <td className="num" data-testid="sheet-total">
                  <Contribution v={qtyInUnit(kindSum(items), ctx.unit)} decimals={ctx.decimals} />
                </td>
                <td>{filterInForce ? "필터 적용 중" : "= 대시보드"}</td>
              </tr>
            </tfoot>
          </table>
        </div>
      )}
      <p className="muted small sheet-note">{texts.note}</p>
    </section>
  );
}
