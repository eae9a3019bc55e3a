import { useState } from "react";
import { EmptyState, SheetTabs } from "../tables";
import { useStore } from "../store";
import { BulkTab } from "./BulkTab";
import { CheckTab } from "./CheckTab";
import { OverviewTab } from "./OverviewTab";
import { INITIAL_PLAN_FILTERS, type PlanFilters } from "./overviewModel";

const NO_CMP_TOOLTIP = "비교월을 선택하면 볼 수 있습니다";

/** The plan page ("처리 계획"): overview, execution check and bulk input. */
export function PlanPage() {
  const store = useStore();
  const tab = store.tabs.plan ?? "now";
  const hasCmp = store.cmpRows !== null;
  // The bulk tab mounts on its first showing and then stays, so a pasted table survives tab switches.
  const [bulkShown, setBulkShown] = useState(false);
  // Held by the page, which stays mounted, so the overview's filters survive tab and page switches.
  const [filters, setFilters] = useState<PlanFilters>(INITIAL_PLAN_FILTERS);
  if (tab === "bulk" && !bulkShown) setBulkShown(true);

  return (
    <div className="plan-page">
      <SheetTabs
        tabs={[
          { id: "now", label: "현황" },
          { id: "check", label: "이행 점검", disabled: !hasCmp, title: hasCmp ? undefined : NO_CMP_TOOLTIP },
          { id: "bulk", label: "일괄 입력" },
        ]}
        value={tab}
        onChange={(id) => store.setTab("plan", id)}
      />
      {tab === "now" && <OverviewTab filters={filters} setFilters={setFilters} />}
      {tab === "check" &&
        (hasCmp ? (
          <CheckTab />
        ) : (
          <EmptyState message="비교월을 선택하면 지난달에 정한 계획이 실제로 이행됐는지 확인할 수 있습니다." />
        ))}
      {(bulkShown || tab === "bulk") && (
        <div hidden={tab !== "bulk"}>
          <BulkTab />
        </div>
      )}
    </div>
  );
}
