import { useMemo, useState } from "react";
import {
  averageAge,
  lotActions,
  monthFlows,
  monthLabel,
  noMovementThreshold,
  overduePlans,
  sortBuckets,
} from "../core";
import { formatNumber } from "../spreadsheet";
import { EmptyState, measureLabel } from "../tables";
import { inspectionCount } from "../shell";
import { useStoreFields } from "../store";
import { AverageAgeLine } from "./AverageAgeLine";
import { measureDisplay } from "./dashboardFormat";
import { DashboardFigures } from "./DashboardFigures";
import { DashboardFlow } from "./DashboardFlow";
import { PlanProgressCard, TodoCards, TopItemsCard } from "./DashboardLists";
import { flowStrip, headlineFigures, planProgress, todoCards, topItems } from "./dashboardModel";
import { overdueCard } from "./overdueCard";
import { noMovementCard } from "./noMovementModel";
import { createRatioSeries } from "./ratioSeries";
import { TrendCard } from "./TrendCard";

/** The dashboard ("대시보드"): the month's questions answered on one screen. */
export function DashboardPage() {
  const store = useStoreFields(
    "measure",
    "decimals",
    "unit",
    "monthsLoading",
    "index",
    "snapshots",
    "lots",
    "statusOf",
    "statusAtCmp",
    "noMovement",
    "checks",
    "setPage",
    "go",
    "openDetail",
    "curRows",
    "cmpRows",
    "curSnap",
    "curMonth",
    "cmpMonth",
    "settings",
  );
  const { curRows, cmpRows, curSnap, curMonth, cmpMonth, settings } = store;
  const [ratioSeriesOf] = useState(createRatioSeries);
  const display = useMemo(
    () => measureDisplay(store.measure, curSnap, store.decimals, store.unit),
    [store.measure, curSnap, store.decimals, store.unit],
  );
  const measure = display.measure;
  const sortedBuckets = useMemo(() => sortBuckets(settings.buckets), [settings.buckets]);

  const figures = useMemo(() => headlineFigures(curRows, cmpRows, measure), [curRows, cmpRows, measure]);
  // The trend needs every month of the last year; until they are read it waits rather than draws a part.
  const series = useMemo(
    () =>
      store.monthsLoading
        ? null
        : ratioSeriesOf({
            index: store.index,
            curMonth,
            snapshots: store.snapshots,
            buckets: settings.buckets,
            ageMethod: settings.ageMethod,
            lots: store.lots.meta,
          }),
    [
      store.monthsLoading,
      ratioSeriesOf,
      store.index,
      curMonth,
      store.snapshots,
      settings.buckets,
      settings.ageMethod,
      store.lots.meta,
    ],
  );
  const flow = useMemo(() => (cmpRows === null ? null : monthFlows(curRows, cmpRows)), [curRows, cmpRows]);
  const strip = useMemo(
    () =>
      flow === null || cmpMonth === null || curMonth === null
        ? null
        : flowStrip(flow, cmpMonth, curMonth, display),
    [flow, cmpMonth, curMonth, display],
  );
  const actions = useMemo(
    () =>
      curSnap === null
        ? null
        : lotActions(
            curRows,
            cmpRows,
            store.statusOf,
            cmpRows === null ? null : store.statusAtCmp,
            settings.buckets,
            settings.ageMethod,
            curSnap.baseDate,
          ),
    [curRows, cmpRows, store.statusOf, store.statusAtCmp, settings.buckets, settings.ageMethod, curSnap],
  );
  const threshold = noMovementThreshold(settings);
  const cards = useMemo(
    () =>
      actions === null
        ? []
        : [
            ...todoCards(actions, settings.statuses, sortedBuckets, cmpMonth, measure),
            noMovementCard(curRows, store.noMovement, threshold, sortedBuckets, measure),
          ],
    [actions, settings.statuses, sortedBuckets, cmpMonth, measure, curRows, store.noMovement, threshold],
  );
  const overdue = useMemo(
    () =>
      curSnap === null
        ? null
        : overdueCard(overduePlans(curRows, store.lots.meta, curSnap.baseDate), curSnap.baseDate, measure),
    [curSnap, curRows, store.lots.meta, measure],
  );
  const ageNow = useMemo(() => averageAge(curRows), [curRows]);
  const top = useMemo(() => topItems(curRows, cmpRows, measure), [curRows, cmpRows, measure]);
  const progress = useMemo(
    () => planProgress(curRows, store.statusOf, settings.statuses, measure),
    [curRows, store.statusOf, settings.statuses, measure],
  );
  const inspection = useMemo(() => inspectionCount(store.checks, curSnap), [store.checks, curSnap]);

  if (curSnap === null) {
    return (
      <div className="dashboard-page">
        <EmptyState
          message={
            <>
              아직 등록된 재고 데이터가 없습니다.
              <br />
              <button type="button" className="primary" onClick={() => store.setPage("data")}>
                데이터 관리로 이동하여 엑셀 업로드
              </button>
            </>
          }
        />
      </div>
    );
  }

  const curLabel = monthLabel(curMonth);
  const flowSubtitle =
    cmpMonth === null
      ? ""
      : `${monthLabel(cmpMonth)} → ${curLabel} · 단위 ${measureLabel(measure, store.unit)}`;
  return (
    <div className="dashboard-page">
      {inspection > 0 && (
        <div className="dash-notice" data-testid="dash-notice">
          <span>
            <b>점검이 필요한 항목 {formatNumber(inspection, 0)}건</b>
            <span className="muted"> · {curLabel} 업로드 데이터</span>
          </span>
          <button type="button" className="link" onClick={() => store.go("data", "check")}>
            데이터 관리에서 보기
          </button>
        </div>
      )}
      <DashboardFigures
        figures={figures}
        display={display}
        series={series}
        target={settings.targetRatio}
        totalNote={<AverageAgeLine average={ageNow} />}
        onLongTerm={() => store.openDetail({ bucket: "long" })}
        onSetTarget={() => store.setPage("settings")}
      />
      {series !== null && series.length > 0 && (
        <TrendCard series={series} sortedBuckets={sortedBuckets} display={display} />
      )}
      <DashboardFlow
        subtitle={flowSubtitle}
        strip={strip}
        decimals={display.decimals}
        onOpen={(tab) => store.go("change", tab)}
      />
      <TodoCards
        cards={overdue === null ? cards : [...cards, overdue]}
        display={display}
        onOpen={(card) => store.openDetail({ uids: card.uids, label: `할 일: ${card.title}` })}
      />
      <div className="dash-pair">
        <TopItemsCard
          items={top}
          display={display}
          onItem={(itemName) => store.openDetail({ itemName, bucket: "long" })}
          onMore={() => store.go("status", "item")}
        />
        <PlanProgressCard
          progress={progress}
          monthText={curLabel}
          display={display}
          onStatus={(status) => store.openDetail({ bucket: "long", status })}
          onMore={() => store.go("plan", "now")}
        />
      </div>
    </div>
  );
}
