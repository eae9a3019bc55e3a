import { useMemo } from "react";
import type { Measure } from "../core";
import { effectiveMeasure, groupFilterOptions, statusFilterOptions } from "./measures";
import { useStore } from "../store";
import type { CompareMode } from "../store";
import { MultiSelectFilter, SegmentedControl, type SegmentOption } from "./controls";

export function MeasureSelector() {
  const { measure, setMeasure, curSnap } = useStore();
  const options: SegmentOption<Measure>[] = [
    { value: "qty", label: "수량" },
    { value: "count", label: "Lot 수" },
  ];
  if (curSnap?.hasAmount) options.push({ value: "amount", label: "금액" });
  return (
    <SegmentedControl options={options} value={effectiveMeasure(measure, curSnap)} onChange={setMeasure} />
  );
}

export interface ViewModeOptionsProps {
  /** When given, a long-term total/ratio checkbox follows the buttons. */
  longTerm?: { value: boolean; onChange: (value: boolean) => void };
}

export function ViewModeOptions({ longTerm }: ViewModeOptionsProps) {
  const { mode, setMode, cmpRows } = useStore();
  const hasCmp = cmpRows !== null;
  const options: SegmentOption<CompareMode>[] = [
    { value: "cur", label: "당월" },
    { value: "full", label: "전월·당월·증감", disabled: !hasCmp },
    { value: "delta", label: "증감만", disabled: !hasCmp },
  ];
  return (
    <div className="view-mode">
      <SegmentedControl options={options} value={hasCmp ? mode : "cur"} onChange={setMode} />
      {longTerm !== undefined && (
        <label className="check">
          <input
            type="checkbox"
            checked={longTerm.value}
            onChange={(e) => longTerm.onChange(e.target.checked)}
          />{" "}
          장기재고 합계/비율
        </label>
      )}
    </div>
  );
}

export interface ListFilterProps {
  value: readonly string[];
  onChange: (next: string[]) => void;
  label?: string;
}

/** The plan-status filter; pages keep its selection and test rows with `passesStatusFilter`. */
export function StatusFilter({ value, onChange, label = "처리 계획" }: ListFilterProps) {
  const { settings } = useStore();
  const options = useMemo(() => statusFilterOptions(settings.statuses), [settings.statuses]);
  return <MultiSelectFilter label={label} options={options} value={value} onChange={onChange} />;
}

/** The item-group-1 filter, shown only when item groups exist; rows pass by `passesGroupFilter`. */
export function GroupFilter({ value, onChange, label = "품목군" }: ListFilterProps) {
  const { hasGroups, curRows, cmpRows } = useStore();
  const options = useMemo(() => groupFilterOptions(curRows, cmpRows), [curRows, cmpRows]);
  if (!hasGroups) return null;
  return <MultiSelectFilter label={label} options={options} value={value} onChange={onChange} />;
}
