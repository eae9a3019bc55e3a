import { useMemo, useState } from "react";
import { bucketName, monthLabel, outlookAssumption, stockOutlook, type Bucket } from "../core";
import { TrendChart, type TrendPick } from "../charts";
import { useStoreFields } from "../store";
import type { MeasureDisplay } from "./dashboardFormat";
import type { RatioPoint } from "./ratioSeries";
import { trendInput } from "./trendModel";

interface Props {
  series: readonly RatioPoint[];
  sortedBuckets: Bucket[];
  display: MeasureDisplay;
}

/** The last twelve months per bucket with the long-term ratio, continued by the six-month outlook. */
export function TrendCard({ series, sortedBuckets, display }: Props) {
  const store = useStoreFields(
    "curRows",
    "curSnap",
    "curMonth",
    "settings",
    "lots",
    "setCurMonth",
    "openDetail",
    "bridge",
    "toast",
  );
  const { curRows, curSnap, curMonth, settings } = store;
  const [duePlans, setDuePlans] = useState(false);
  const outlook = useMemo(
    () =>
      curSnap === null || curMonth === null
        ? []
        : stockOutlook({
            rows: curRows,
            curMonth,
            baseDate: curSnap.baseDate,
            buckets: settings.buckets,
            ageMethod: settings.ageMethod,
            duePlans: duePlans ? store.lots.meta : null,
          }),
    [curRows, curSnap, curMonth, settings.buckets, settings.ageMethod, duePlans, store.lots.meta],
  );
  const input = useMemo(
    () => trendInput(series, outlook, sortedBuckets, settings.targetRatio, display),
    [series, outlook, sortedBuckets, settings.targetRatio, display],
  );
  const open = (pick: TrendPick) => {
    if (pick.month !== curMonth) store.setCurMonth(pick.month);
    store.openDetail({
      bucket: String(pick.bucket),
      label: `${monthLabel(pick.month)} · ${bucketName(sortedBuckets, pick.bucket)}`,
    });
  };
  return (
    <section className="card dash-trend" data-testid="trend-card">
      <div className="card-head">
        <h3 className="card-title">장기재고 추이</h3>
        <span className="muted">막대를 누르면 그 달 그 구간의 Lot을 세부 리스트로</span>
        <label className="dash-trend-switch no-print">
          <input type="checkbox" checked={duePlans} onChange={(e) => setDuePlans(e.target.checked)} />
          사용·폐기 기한이 있는 Lot은 기한 달부터 빼기
        </label>
      </div>
      <TrendChart
        input={input}
        imageName={`장기재고추이_${curMonth ?? ""}`}
        saveFile={(...args) => store.bridge.saveFile(...args)}
        toast={(text, kind) => store.toast(text, kind)}
        onPick={open}
        note={outlookAssumption(duePlans)}
      />
    </section>
  );
}
