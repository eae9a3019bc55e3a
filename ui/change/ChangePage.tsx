import { useDeferredValue, useMemo, useState } from "react";
import { monthLabel, pairByLot, sortBuckets } from "../core";
import { WaterfallChart, heatShade } from "../charts";
import { formatCell } from "../spreadsheet";
import {
  EmptyState,
  GroupFilter,
  SegmentedControl,
  StatusFilter,
  TableCard,
  effectiveMeasure,
  measureLabel,
  useTableActions,
} from "../tables";
import { useStore, useStoreFields } from "../store";
import {
  EMPTY_CHANGE_FILTERS,
  SHEET_KINDS,
  analysePairs,
  changeFilterInForce,
  filterChangePairs,
  type ChangeAnalysis,
  type ChangeFilters,
  type SheetKind,
} from "./changeAnalysis";
import { ChangeCards } from "./ChangeCards";
import { INITIAL_EXPANSION, expandOnly, setAll, toggleItem, type Expansion } from "./changeSheet";
import {
  CHANGE_TABS,
  FLOW_CLICK_CHANGE,
  basePreset,
  buildCards,
  buildChangeFlowTable,
  buildMatrixTable,
  buildSummaryTable,
  buildTransferCard,
  buildTransferTable,
  changeWorkbookTables,
  flowPreset,
  groupLabel,
  itemLabel,
  summaryCellClickable,
  summaryLines,
  type ChangeContext,
  type ChangeTab,
  type SummaryView,
} from "./changeTables";
import {
  FILTER_NOTE,
  NO_COMPARISON,
  NO_COMPARISON_HINT,
  TRANSFER_EMPTY,
  TRANSFER_SUBTITLE,
  TRANSFER_TITLE,
} from "./changeTexts";
import { flowChartInput } from "./flowChart";
import { KindSheet } from "./KindSheet";
import { matrixCellValue, matrixMax } from "./MatrixHeat";
import { LotDrawer, type LotTarget } from "../lotPanel";

const isSheet = (tab: string): tab is SheetKind => (SHEET_KINDS as readonly string[]).includes(tab);

/** The change page ("장기재고 증감"): why long-term stock rose or fell since the comparison month. */
export function ChangePage() {
  const store = useStoreFields("cmpRows");
  if (store.cmpRows === null)
    return (
      <div className="change-page">
        <EmptyState
          message={
            <>
              {NO_COMPARISON}
              <br />
              {NO_COMPARISON_HINT}
            </>
          }
        />
      </div>
    );
  return <ChangeView />;
}

function ChangeView() {
  const store = useStoreFields(
    "setTab",
    "nav",
    "hasGroups",
    "measure",
    "unit",
    "decimals",
    "lots",
    "statusOf",
    "curMonth",
    "cmpMonth",
    "openDetail",
    "curRows",
    "cmpRows",
    "settings",
    "curSnap",
    "bridge",
    "toast",
  );
  const actions = useTableActions();
  const [f, setF] = useState<ChangeFilters>(EMPTY_CHANGE_FILTERS);
  const [view, setView] = useState<SummaryView>("item");
  const [expansion, setExpansion] = useState<Expansion>(INITIAL_EXPANSION);
  const [target, setTarget] = useState<LotTarget | null>(null);
  const [flowOpen, setFlowOpen] = useState(false);
  const patch = (p: Partial<ChangeFilters>) => setF((old) => ({ ...old, ...p }));

  const shownTab = useStore((s) => s.tabs.change);
  const tab = (CHANGE_TABS as readonly string[]).includes(shownTab) ? (shownTab as ChangeTab) : "summary";
  const selectTab = (t: ChangeTab) => store.setTab("change", t);

  // A go-to request from another page opens the requested sheet fully; a card click keeps its state.
  const nav = store.nav;
  const [seenNav, setSeenNav] = useState<number | null>(null);
  if (nav !== null && nav.page === "change" && nav.nonce !== seenNav) {
    setSeenNav(nav.nonce);
    if (isSheet(nav.tab)) setExpansion((e) => setAll(e, nav.tab as SheetKind, true));
  }

  const { curRows, cmpRows, settings, curSnap, statusOf } = store;
  const q = useDeferredValue(f.q);
  const groupView: SummaryView = view === "group" && store.hasGroups ? "group" : "item";
  const sortedBuckets = useMemo(() => sortBuckets(settings.buckets), [settings.buckets]);
  const showCodes = useMemo(
    () => Boolean(curSnap?.hasItemCode) || curRows.some((r) => (r.itemCode ?? "") !== ""),
    [curSnap, curRows],
  );
  const measure = effectiveMeasure(store.measure, curSnap);
  const ctx: ChangeContext = useMemo(
    () => ({
      measure,
      unit: store.unit,
      decimals: store.decimals,
      showCodes,
      sortedBuckets,
      statuses: settings.statuses,
      lots: store.lots.meta,
      curMonth: store.curMonth,
      cmpMonth: store.cmpMonth,
    }),
    [
      measure,
      store.unit,
      store.decimals,
      showCodes,
      sortedBuckets,
      settings.statuses,
      store.lots.meta,
      store.curMonth,
      store.cmpMonth,
    ],
  );
  const filter = useMemo(() => ({ q, groups: f.groups, statuses: f.statuses }), [q, f.groups, f.statuses]);
  const allPairs = useMemo(() => pairByLot(curRows, cmpRows ?? []), [curRows, cmpRows]);
  const analysis = useMemo(
    () => analysePairs(filterChangePairs(allPairs, curRows, cmpRows ?? [], filter, statusOf), showCodes),
    [allPairs, curRows, cmpRows, filter, statusOf, showCodes],
  );
  const inForce = changeFilterInForce(f);
  const cards = useMemo(() => buildCards(analysis, ctx), [analysis, ctx]);
  const transferCard = useMemo(() => buildTransferCard(analysis, ctx), [analysis, ctx]);
  const flowInput = useMemo(() => flowChartInput(analysis, ctx), [analysis, ctx]);
  const lines = useMemo(() => summaryLines(analysis, groupView), [analysis, groupView]);
  const lineByKey = useMemo(() => new Map(lines.map((l) => [l.key, l])), [lines]);
  const summary = useMemo(() => buildSummaryTable(analysis, groupView, ctx), [analysis, groupView, ctx]);

  const cmpLabel = monthLabel(store.cmpMonth);
  const curLabel = monthLabel(store.curMonth);
  const unitLabel = measureLabel(measure, store.unit);

  const onSummaryClick = (rowId: string, columnKey: string) => {
    const line = lineByKey.get(rowId);
    if (line === undefined) return;
    if (columnKey === "prev" || columnKey === "cur") {
      const name = groupView === "group" ? groupLabel(line.name) : itemLabel(line.name);
      const preset = basePreset(line, name, columnKey);
      if (preset !== null) store.openDetail(preset);
      return;
    }
    if (!isSheet(columnKey)) return;
    if (groupView === "group") {
      patch({ groups: [line.key] });
      setExpansion((e) => setAll(e, columnKey, true));
    } else {
      setExpansion((e) => expandOnly(e, columnKey, line.key));
    }
    selectTab(columnKey);
  };

  const exportAll = () =>
    void actions.exportTables(
      changeWorkbookTables(analysis, groupView, ctx),
      `장기재고증감_${store.curMonth ?? ""}`,
    );

  return (
    <div className="change-page">
      <div className="toolbar change-toolbar">
        <span className="muted">
          {cmpLabel} → {curLabel} · 품명·Lot 기준 (창고 합산) · 카드를 누르면 아래 목록이 바뀝니다
        </span>
        <span className="spacer" />
        <GroupFilter value={f.groups} onChange={(v) => patch({ groups: v })} />
        <StatusFilter value={f.statuses} onChange={(v) => patch({ statuses: v })} />
        <input
          type="search"
          placeholder="품명/품번/Lot 검색"
          value={f.q}
          onChange={(e) => patch({ q: e.target.value })}
        />
        <button
          type="button"
          className="link"
          disabled={!inForce}
          title="이 화면의 필터만 처음 상태로 되돌립니다"
          onClick={() => setF(EMPTY_CHANGE_FILTERS)}
        >
          필터 초기화
        </button>
        <button
          type="button"
          title="요약·항목별 목록·창고 이동·구간 흐름을 시트별로 엑셀 파일 하나에 저장"
          onClick={exportAll}
        >
          ⬇ 엑셀 (전체)
        </button>
      </div>
      {inForce && <p className="notice filter-note">{FILTER_NOTE}</p>}

      <section className="card change-chart" data-testid="flow-chart">
        <WaterfallChart
          input={flowInput}
          imageName={`장기재고증감흐름_${store.curMonth ?? ""}`}
          saveFile={(...args) => store.bridge.saveFile(...args)}
          toast={(text, kind) => store.toast(text, kind)}
          onPick={(t) => selectTab(t as ChangeTab)}
        />
      </section>
      <ChangeCards cards={cards} transfer={transferCard} tab={tab} onSelect={selectTab} />

      {tab === "summary" && (
        <>
          <TableCard
            title={summary.title}
            subtitle={`전월 + 신규 진입 + 증가 − 감소 − 소진 = 당월 · 단위 ${unitLabel} · ${
              groupView === "group"
                ? "항목 숫자를 누르면 그 품목군만 걸러 항목 목록으로"
                : "항목 숫자를 누르면 그 항목 목록에서 해당 품목이 펼쳐지고"
            }, 전월·당월 숫자는 세부 리스트로`}
            table={summary}
            exportName={groupView === "group" ? "장기재고증감_품목군별" : "장기재고증감_품목별"}
            decimals={store.decimals}
            controls={
              store.hasGroups && (
                <SegmentedControl<SummaryView>
                  options={[
                    { value: "item", label: "품목별" },
                    { value: "group", label: "품목군별" },
                  ]}
                  value={groupView}
                  onChange={setView}
                />
              )
            }
            isCellClickable={(row, column) => summaryCellClickable(lineByKey.get(row.id)?.flow, column.key)}
            onCellClick={(row, column) => onSummaryClick(row.id, column.key)}
          />
          <FlowSection
            open={flowOpen}
            onToggle={() => setFlowOpen((o) => !o)}
            analysis={analysis}
            ctx={ctx}
            filter={f}
            unitLabel={unitLabel}
            cmpLabel={cmpLabel}
            curLabel={curLabel}
          />
        </>
      )}
      {isSheet(tab) && (
        <KindSheet
          kind={tab}
          items={analysis.kinds[tab]}
          ctx={ctx}
          expansion={expansion[tab]}
          filterInForce={inForce}
          onToggle={(key) => setExpansion((e) => toggleItem(e, tab, key))}
          onAll={(open) => setExpansion((e) => setAll(e, tab, open))}
          onOpenLot={setTarget}
        />
      )}
      {tab === "transfer" && (
        <TableCard
          title={TRANSFER_TITLE}
          subtitle={TRANSFER_SUBTITLE}
          table={buildTransferTable(analysis.transfers, ctx)}
          exportName="창고이동"
          decimals={store.decimals}
          maxHeight="62vh"
          emptyText={TRANSFER_EMPTY}
          onRowClick={(row) => {
            const pair = analysis.transfers.find((p) => p.rowKey === row.id);
            const rep = pair?.cur ?? pair?.prev;
            if (rep) setTarget({ itemName: rep.itemName, lot: rep.lot });
          }}
        />
      )}
      {target !== null && <LotDrawer target={target} onClose={() => setTarget(null)} />}
    </div>
  );
}

interface FlowSectionProps {
  open: boolean;
  onToggle: () => void;
  analysis: ChangeAnalysis;
  ctx: ChangeContext;
  filter: ChangeFilters;
  unitLabel: string;
  cmpLabel: string;
  curLabel: string;
}

/** The flow through every bucket and the bucket-to-bucket matrix, drawn only when opened. */
function FlowSection({
  open,
  onToggle,
  analysis,
  ctx,
  filter,
  unitLabel,
  cmpLabel,
  curLabel,
}: FlowSectionProps) {
  const store = useStoreFields("decimals", "openDetail");
  const matrix = useMemo(() => buildMatrixTable(analysis.pairs, ctx), [analysis.pairs, ctx]);
  const heatMax = useMemo(() => matrixMax(matrix), [matrix]);
  return (
    <section className="card change-flow">
      <button type="button" className="change-flow-head" aria-expanded={open} onClick={onToggle}>
        {open ? "▾" : "▸"} <b>구간별 흐름 · 구간 이동 매트릭스</b>{" "}
        <span className="muted">장기 구간뿐 아니라 모든 구간의 전월 → 당월 변화 (자세히 볼 때만 펼치기)</span>
      </button>
      {open && (
        <>
          <TableCard
            title="구간별 재고 흐름"
            subtitle={`전월 + 신규 + 구간 유입 − 구간 유출 ± 수량 증감 − 소진 = 당월 · 단위: ${unitLabel} · 신규·구간 유입·소진 숫자를 누르면 세부 리스트로`}
            table={buildChangeFlowTable(analysis.pairs, ctx)}
            exportName="구간별_흐름"
            decimals={store.decimals}
            maxHeight="none"
            isCellClickable={(_row, column) => column.key in FLOW_CLICK_CHANGE}
            onCellClick={(row, column) => {
              const preset = flowPreset(row, column.key, filter);
              if (preset !== null) store.openDetail(preset);
            }}
          />
          <TableCard
            title="구간 이동 매트릭스"
            subtitle={`행: ${cmpLabel} 구간 / 열: ${curLabel} 구간 · 단위: ${unitLabel} · 많이 옮긴 칸일수록 진하게`}
            table={matrix}
            exportName="구간이동_매트릭스"
            decimals={store.decimals}
            maxHeight="none"
            renderCell={(row, column) => {
              if (column.kind !== "number") return undefined;
              const value = matrixCellValue(row, column.key);
              return (
                <span className="heat-cell" style={{ background: heatShade(value, heatMax) }}>
                  {formatCell(row.cells[column.key], column.kind, store.decimals)}
                </span>
              );
            }}
          />
        </>
      )}
    </section>
  );
}
