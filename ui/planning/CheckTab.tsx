import { useMemo } from "react";
import { lotActions, monthLabel, overduePlans, pairByLot } from "../core";
import { TableCard, effectiveMeasure } from "../tables";
import { useStoreFields } from "../store";
import { buildCheckTable, planExecutionGroups, todoCards } from "./executionModel";

/** The execution check: what became of the comparison month's plans by the current month. */
export function CheckTab() {
  const store = useStoreFields(
    "measure",
    "curMonth",
    "cmpMonth",
    "unit",
    "decimals",
    "openDetail",
    "curRows",
    "cmpRows",
    "statusOf",
    "statusAtCmp",
    "settings",
    "lots",
    "curSnap",
  );
  const { curRows, cmpRows, statusOf, statusAtCmp, settings, lots, curSnap } = store;
  const measure = effectiveMeasure(store.measure, curSnap);
  const cur = monthLabel(store.curMonth);
  const cmp = monthLabel(store.cmpMonth);

  const pairs = useMemo(() => pairByLot(curRows, cmpRows), [curRows, cmpRows]);
  const table = useMemo(() => {
    const groups = planExecutionGroups(pairs, statusAtCmp, statusOf, settings.statuses);
    return buildCheckTable({
      groups,
      statuses: settings.statuses,
      cmpLabel: cmp,
      curLabel: cur,
      unit: store.unit,
    });
  }, [pairs, statusAtCmp, statusOf, settings.statuses, cmp, cur, store.unit]);

  const cards = useMemo(() => {
    if (curSnap === null) return [];
    const actions = lotActions(
      curRows,
      cmpRows,
      statusOf,
      statusAtCmp,
      settings.buckets,
      settings.ageMethod,
      curSnap.baseDate,
    );
    return todoCards({
      actions,
      statuses: settings.statuses,
      cmpLabel: cmp,
      measure,
      unit: store.unit,
      decimals: store.decimals,
      overdue: { rows: overduePlans(curRows, lots.meta, curSnap.baseDate), baseDate: curSnap.baseDate },
    });
  }, [
    curSnap,
    curRows,
    cmpRows,
    statusOf,
    statusAtCmp,
    settings,
    cmp,
    measure,
    store.unit,
    store.decimals,
    lots.meta,
  ]);

  return (
    <div className="plan-check">
      <p className="muted toolbar">
        {cmp}에 정해 둔 처리 계획 → {cur}에 실제로 재고가 줄었는지 확인합니다 (처리 계획은 ‘앞으로 이렇게
        처리할 예정’이라는 표시)
      </p>
      <div className="plan-todo">
        {cards.map((c) => (
          <button
            key={c.id}
            type="button"
            className="card plan-todo-card"
            data-card={c.id}
            disabled={c.rows.length === 0}
            onClick={() =>
              store.openDetail({
                uids: c.rows.flatMap((r) => (r.uid === undefined ? [] : [r.uid])),
                label: `이행 점검: ${c.title}`,
              })
            }
          >
            <b>{c.title}</b>
            <span className="plan-todo-value">{c.value}</span>
            <span className="muted">{c.description}</span>
          </button>
        ))}
      </div>
      <TableCard
        title="처리 계획 이행 점검"
        subtitle={`${cmp} 계획별로 ${cur}에 소진·일부 감소·변화 없음이 몇 Lot인지 · ‘변화 없음’ 숫자를 누르면 해당 Lot만 세부 리스트로`}
        table={table}
        exportName="처리계획_이행점검"
        decimals={store.decimals}
        isCellClickable={(_, column) => column.key === "unchanged"}
        onCellClick={(row) =>
          store.openDetail({
            uids: (row.drill?.uids as string[] | undefined) ?? [],
            label: `이행 점검: ${String(row.drill?.name ?? "")} 계획 · 변화 없음`,
          })
        }
      />
    </div>
  );
}
