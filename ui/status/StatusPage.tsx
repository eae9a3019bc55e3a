import { useMemo, useState } from "react";
import type { StatusAt, StatusView } from "../core";
import { compareKo, sortBuckets } from "../core";
import {
  GroupFilter,
  MultiSelectFilter,
  SheetTabs,
  StatusFilter,
  TableCard,
  UNGROUPED_LABEL,
  ViewModeOptions,
  effectiveMeasure,
  viewSubtitle,
  type ExportColumn,
} from "../tables";
import { useStore, useStoreFields } from "../store";
import { AgeCell } from "./AgeCell";
import { isAgeColumn } from "../dashboard";
import {
  INITIAL_STATUS_FILTERS,
  STATUS_TABS,
  buildStatusView,
  presetForClick,
  statusFiltersChanged,
  type StatusFilters,
  type StatusInputs,
} from "./statusModel";

const NO_PLANS: StatusAt = () => null;

/** The status page ("재고 현황"): stock by age bucket per warehouse, item group or item. */
export function StatusPage() {
  const store = useStoreFields(
    "measure",
    "curSnap",
    "settings",
    "curRows",
    "cmpRows",
    "mode",
    "curMonth",
    "cmpMonth",
    "unit",
    "setTab",
    "hasGroups",
    "go",
    "decimals",
    "openDetail",
  );
  const [f, setF] = useState<StatusFilters>(INITIAL_STATUS_FILTERS);
  const patch = (p: Partial<StatusFilters>) => setF((old) => ({ ...old, ...p }));
  const tab = (useStore((s) => s.tabs.status) as StatusView) ?? "wh";
  const measure = effectiveMeasure(store.measure, store.curSnap);
  const sortedBuckets = useMemo(() => sortBuckets(store.settings.buckets), [store.settings.buckets]);
  // Without a plan filter the tables read no plan, so a plan change leaves them as they are.
  const planFilter = f.statuses.length > 0;
  const statusOf = useStore((s) => s.statusOf);
  const plansRead = planFilter ? statusOf : NO_PLANS;

  const inputs: StatusInputs = useMemo(
    () => ({
      curRows: store.curRows,
      cmpRows: store.cmpRows,
      sortedBuckets,
      measure,
      unit: store.unit,
      mode: store.cmpRows === null ? "cur" : store.mode,
      showItemCode:
        Boolean(store.curSnap?.hasItemCode) || store.curRows.some((r) => (r.itemCode ?? "") !== ""),
      statusOf: plansRead,
    }),
    [store.curRows, store.cmpRows, sortedBuckets, measure, store.unit, store.mode, store.curSnap, plansRead],
  );
  const views = useMemo(
    () => ({
      wh: buildStatusView("wh", inputs, f),
      group: buildStatusView("group", inputs, f),
      item: buildStatusView("item", inputs, f),
    }),
    [inputs, f],
  );
  const tables = useMemo(
    () => ({ wh: views.wh.table, group: views.group.table, item: views.item.table }),
    [views],
  );
  const warehouses = useMemo(() => {
    const set = new Set<string>();
    for (const r of store.curRows) set.add(r.warehouse);
    for (const r of store.cmpRows ?? []) set.add(r.warehouse);
    return [...set].sort(compareKo).map((w) => ({ value: w, label: w }));
  }, [store.curRows, store.cmpRows]);

  const spec = STATUS_TABS.find((t) => t.id === tab) ?? STATUS_TABS[0];
  const table = tables[spec.id];
  const extra = STATUS_TABS.filter((t) => t.id !== spec.id).map((t) => tables[t.id]);
  let subtitle = viewSubtitle(store.curMonth, store.cmpMonth, measure, store.unit);
  if (f.warehouses.length > 0) subtitle += ` · 창고 ${f.warehouses.length}곳 선택 (합계도 선택한 창고 기준)`;
  subtitle += " · 숫자를 누르면 세부 리스트로";

  return (
    <div className="status-page">
      <SheetTabs
        tabs={STATUS_TABS.map((t) => ({ id: t.id, label: t.label, badge: tables[t.id].rows.length }))}
        value={spec.id}
        onChange={(id) => store.setTab("status", id)}
      />
      <div className="toolbar" style={{ display: "flex", gap: 8, flexWrap: "wrap", alignItems: "center" }}>
        <ViewModeOptions longTerm={{ value: f.longTerm, onChange: (v) => patch({ longTerm: v }) }} />
        <span className="sep" />
        <MultiSelectFilter
          label="창고"
          options={warehouses}
          value={f.warehouses}
          onChange={(v) => patch({ warehouses: v })}
        />
        <GroupFilter value={f.groups} onChange={(v) => patch({ groups: v })} />
        <StatusFilter value={f.statuses} onChange={(v) => patch({ statuses: v })} />
        <input
          type="search"
          placeholder="품명/품번/Lot 검색"
          value={f.q}
          onChange={(e) => patch({ q: e.target.value })}
        />
        {spec.id === "group" && (
          <label>
            <input
              type="checkbox"
              checked={f.splitG2}
              onChange={(e) => patch({ splitG2: e.target.checked })}
            />{" "}
            품목군2까지 나누기
          </label>
        )}
        {spec.id === "item" && (
          <>
            <label>
              <input
                type="checkbox"
                checked={f.splitWh}
                onChange={(e) => patch({ splitWh: e.target.checked })}
              />{" "}
              창고별로 나누기
            </label>
            <label>
              <input
                type="checkbox"
                checked={f.longOnly}
                onChange={(e) => patch({ longOnly: e.target.checked })}
              />{" "}
              장기재고 있는 품목만
            </label>
          </>
        )}
        <button
          type="button"
          className="link"
          disabled={!statusFiltersChanged(f)}
          title="이 화면의 필터만 처음 상태로 되돌립니다 (창고별·품목별 공통)"
          onClick={() => setF(INITIAL_STATUS_FILTERS)}
        >
          필터 초기화
        </button>
      </div>
      {spec.id === "group" && !store.hasGroups && (
        <p className="notice">
          아직 품목군이 지정되지 않아 모두 ‘{UNGROUPED_LABEL}’으로 묶입니다.{" "}
          <button type="button" className="link" onClick={() => store.go("data", "groups")}>
            데이터 관리 › 품목군에서 지정하기
          </button>
        </p>
      )}
      <TableCard
        title={spec.card}
        subtitle={subtitle}
        table={table}
        extraTables={extra}
        exportName={spec.exportName}
        decimals={store.decimals}
        pinnedRight={isLongTermSummary}
        renderCell={(row, column) =>
          isAgeColumn(column.key) ? (
            <AgeCell
              ages={views[spec.id].ages}
              rowId={row.id}
              column={column}
              value={row.cells[column.key]}
            />
          ) : undefined
        }
        onCellClick={(row, column) =>
          store.openDetail(presetForClick(row, column.key, { table, inputs, filters: f }))
        }
      />
    </div>
  );
}

/** The long-term stock and ratio columns stay at the right edge, in view however wide the table. */
function isLongTermSummary(column: ExportColumn): boolean {
  return column.key.startsWith("lt:") || column.key.startsWith("ltr:");
}
