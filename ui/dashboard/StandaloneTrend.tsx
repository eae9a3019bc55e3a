import { useMemo, useState } from "react";
import { sortBuckets } from "../core";
import { useStoreFields } from "../store";
import { measureDisplay } from "./dashboardFormat";
import { createRatioSeries } from "./ratioSeries";
import { TrendCard } from "./TrendCard";

/** The dashboard's trend chart for another page, which has no ratio series of its own. */
export function StandaloneTrend() {
  const store = useStoreFields(
    "settings",
    "curSnap",
    "measure",
    "decimals",
    "unit",
    "monthsLoading",
    "index",
    "curMonth",
    "snapshots",
    "lots",
  );
  const { settings, curSnap } = store;
  const [seriesOf] = useState(createRatioSeries);
  const display = useMemo(
    () => measureDisplay(store.measure, curSnap, store.decimals, store.unit),
    [store.measure, curSnap, store.decimals, store.unit],
  );
  const sortedBuckets = useMemo(() => sortBuckets(settings.buckets), [settings.buckets]);
  const series = useMemo(
    () =>
      store.monthsLoading
        ? null
        : seriesOf({
            index: store.index,
            curMonth: store.curMonth,
            snapshots: store.snapshots,
            buckets: settings.buckets,
            ageMethod: settings.ageMethod,
            lots: store.lots.meta,
          }),
    [
      store.monthsLoading,
      seriesOf,
      store.index,
      store.curMonth,
      store.snapshots,
      settings.buckets,
      settings.ageMethod,
      store.lots.meta,
    ],
  );
  if (series === null || series.length === 0) return null;
  return <TrendCard series={series} sortedBuckets={sortedBuckets} display={display} />;
}
