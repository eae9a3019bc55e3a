import { useMemo, type Dispatch, type SetStateAction } from "react";
import { NONE_ID, monthLabel } from "../core";
import { formatNumber } from "../spreadsheet";
import { GroupFilter, TableCard, effectiveMeasure, measureLabel } from "../tables";
import { useStoreFields } from "../store";
import { PlanBars, PlanLegend } from "./PlanBars";
import {
  INITIAL_PLAN_FILTERS,
  buildItemPlanTable,
  itemCellPreset,
  legendPreset,
  planEntries,
  reasonEntries,
  reasonPreset,
  type OverviewInputs,
  type PlanFilters,
} from "./overviewModel";

export interface OverviewTabProps {
  filters: PlanFilters;
  setFilters: Dispatch<SetStateAction<PlanFilters>>;
}

/** The overview tab: plan shares of the month's long-term stock, plans per item, and stock per reason. */
export function OverviewTab({ filters: f, setFilters: setF }: OverviewTabProps) {
  const store = useStoreFields(
    "measure",
    "curSnap",
    "decimals",
    "curMonth",
    "cmpMonth",
    "curRows",
    "cmpRows",
    "statusAtCmp",
    "settings",
    "lots",
    "unit",
    "openDetail",
    "setPage",
  );
  const measure = effectiveMeasure(store.measure, store.curSnap);
  const decimals = measure === "count" ? 0 : store.decimals;
  const cur = monthLabel(store.curMonth);
  const cmp = monthLabel(store.cmpMonth);

  const inputs: OverviewInputs = useMemo(
    () => ({
      curRows: store.curRows,
      cmpRows: store.cmpRows,
      statusAtCmp: store.statusAtCmp,
      statuses: store.settings.statuses,
      reasons: store.settings.reasons,
      records: store.lots.meta,
      measure,
      unit: store.unit,
      showItemCode:
        Boolean(store.curSnap?.hasItemCode) || store.curRows.some((r) => (r.itemCode ?? "") !== ""),
    }),
    [
      store.curRows,
      store.cmpRows,
      store.statusAtCmp,
      store.settings,
      store.lots.meta,
      measure,
      store.unit,
      store.curSnap,
    ],
  );
  const entries = useMemo(() => planEntries(inputs, f), [inputs, f]);
  const table = useMemo(() => buildItemPlanTable(inputs, f), [inputs, f]);
  const reasons = useMemo(() => reasonEntries(inputs, f), [inputs, f]);
  const reasonMax = Math.max(1e-9, ...reasons.map((r) => r.value));

  let subtitle = `${cur} 장기재고 기준 · 단위 ${measureLabel(measure, store.unit)}`;
  if (store.cmpRows !== null) subtitle += ` · ${cmp}은 그 달에 지정돼 있던 계획 기준`;
  subtitle += " · 항목을 누르면 세부 리스트로";

  return (
    <div className="plan-overview">
      <div className="toolbar plan-toolbar">
        <span className="muted">
          처리 계획 = 장기재고를 앞으로 사용 · 검토 · 폐기 중 어떻게 처리할지 표시해 둔 태그 (실제로
          처리됐는지는 ‘이행 점검’에서 재고 감소로 확인)
        </span>
        <span className="plan-toolbar-right">
          <GroupFilter value={f.groups} onChange={(groups) => setF((o) => ({ ...o, groups }))} />
          <input
            type="search"
            placeholder="품명/품번/Lot 검색"
            value={f.q}
            onChange={(e) => setF((o) => ({ ...o, q: e.target.value }))}
          />
          <button
            type="button"
            className="link"
            disabled={f.q === "" && f.groups.length === 0}
            onClick={() => setF(INITIAL_PLAN_FILTERS)}
          >
            필터 초기화
          </button>
        </span>
      </div>
      <section className="card">
        <div className="card-head">
          <div>
            <h3 className="card-title">장기재고 처리 계획</h3>
            <div className="muted card-sub">{subtitle}</div>
          </div>
        </div>
        <PlanBars
          entries={entries}
          curLabel={cur}
          cmpLabel={store.cmpRows !== null ? cmp : null}
          decimals={decimals}
        />
        <PlanLegend
          entries={entries}
          decimals={decimals}
          onPick={(id) => store.openDetail(legendPreset(id, f))}
        />
      </section>
      <div className="plan-split">
        <TableCard
          title="품목별 처리 계획"
          subtitle="주요 사유 = 사유가 지정된 수량이 가장 많은 사유 · 숫자를 누르면 해당 품목·계획의 Lot을 세부 리스트로"
          table={table}
          exportName="품목별_처리계획"
          decimals={decimals}
          maxHeight="56vh"
          onCellClick={(row, column) =>
            store.openDetail(itemCellPreset(String(row.drill?.itemName ?? ""), column.key))
          }
          isCellClickable={(_, column) => column.key === "long" || column.key.startsWith("s_")}
        />
        <section className="card plan-reasons">
          <div className="card-head">
            <div>
              <h3 className="card-title">사유별</h3>
              <div className="muted card-sub">장기재고가 생긴 사유 · 누르면 세부 리스트로</div>
            </div>
            <button type="button" className="link" onClick={() => store.setPage("settings")}>
              사유 항목 관리
            </button>
          </div>
          <div className="plan-reason-list">
            {reasons.map((r) => (
              <button
                key={r.id}
                type="button"
                className={"plan-reason-line" + (r.id === NONE_ID ? " muted" : "")}
                title="클릭하면 세부 리스트로 이동"
                onClick={() => store.openDetail(reasonPreset(r.id, f))}
              >
                <span className="plan-reason-name" title={r.name}>
                  {r.name}
                </span>
                <span className="plan-reason-track">
                  <span
                    className={"plan-reason-bar" + (r.id === NONE_ID ? " none" : "")}
                    style={{ width: `${(r.value / reasonMax) * 100}%` }}
                  />
                </span>
                <span className="num">{formatNumber(r.value, decimals)}</span>
              </button>
            ))}
          </div>
        </section>
      </div>
    </div>
  );
}
