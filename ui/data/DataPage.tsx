import { useMemo } from "react";
import { normalizeItemName } from "../import";
import { SheetTabs } from "../tables";
import { inspectionCount } from "../shell";
import { useStore } from "../store";
import { CheckTab } from "./CheckTab";
import { GroupsTab } from "./GroupsTab";
import { MonthsTab } from "./MonthsTab";

/** Distinct item names of all stored months that the item-group store does not cover. */
export function ungroupedNameCount(
  monthsRows: { itemName: string }[][],
  hasEntry: (key: string) => boolean,
): number {
  const keys = new Set<string>();
  for (const rows of monthsRows) {
    for (const r of rows) {
      const key = normalizeItemName(r.itemName);
      if (key !== "" && !hasEntry(key)) keys.add(key);
    }
  }
  return keys.size;
}

/** The data page ("데이터 관리"): its tab strip and the tab shown. */
export function DataPage() {
  const store = useStore();
  const noMonths = store.index.length === 0;
  const tab = noMonths ? "months" : store.tabs.data;
  const ungrouped = useMemo(
    () =>
      ungroupedNameCount(
        Object.values(store.snapshots).map((s) => s.rows),
        (key) => store.itemGroups.items[key] !== undefined,
      ),
    [store.snapshots, store.itemGroups],
  );
  const disabledTip = "데이터를 올리면 볼 수 있습니다";
  const tabs = [
    { id: "months", label: "월별 데이터", badge: store.index.length || undefined },
    {
      id: "groups",
      label: "품목군",
      badge: ungrouped || undefined,
      disabled: noMonths,
      title: noMonths
        ? disabledTip
        : `품명 → 품목군1·2 기준 자료${ungrouped > 0 ? ` · 품목군 미지정 품명 ${ungrouped}개` : ""}`,
    },
    {
      id: "check",
      label: "점검 보고",
      badge: inspectionCount(store.checks, store.curSnap) || undefined,
      disabled: noMonths,
      title: noMonths ? disabledTip : "기준월 데이터의 업로드 처리 내역·점검 항목",
    },
  ];
  return (
    <div className="data-page">
      <SheetTabs tabs={tabs} value={tab} onChange={(id: string) => store.setTab("data", id)} />
      {tab === "months" && <MonthsTab />}
      {tab === "check" && <CheckTab />}
      {tab === "groups" && <GroupsTab />}
    </div>
  );
}
