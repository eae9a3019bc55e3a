import { type ExportColumn, usePopover } from "../tables";
import { canHideColumn } from "./columnVisibility";

interface ColumnMenuProps {
  /** Every column in the list's order, hidden ones included. */
  columns: readonly ExportColumn[];
  hidden: readonly string[];
  onToggle: (key: string, shown: boolean) => void;
  onShowAll: () => void;
}

/** "열 표시": which columns the list shows. */
export function ColumnMenu({ columns, hidden, onToggle, onShowAll }: ColumnMenuProps) {
  const { open, setOpen, root } = usePopover();
  const hiddenSet = new Set(hidden.filter(canHideColumn));
  const hiddenCount = columns.filter((c) => hiddenSet.has(c.key)).length;
  return (
    <div className="msf" ref={root}>
      <button
        type="button"
        className={"msf-button" + (hiddenCount > 0 ? " active" : "")}
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        열 표시{hiddenCount > 0 ? ` (${hiddenCount}개 숨김)` : ""} ▾
      </button>
      {open && (
        <div className="msf-pop align-right" role="dialog" aria-label="열 표시">
          <div className="msf-links">
            <button type="button" className="link" disabled={hiddenCount === 0} onClick={onShowAll}>
              모두 표시
            </button>
          </div>
          <div className="msf-list">
            {columns.map((c) => {
              const fixed = !canHideColumn(c.key);
              return (
                <label key={c.key} className="msf-option" title={fixed ? "항상 표시되는 열" : undefined}>
                  <input
                    type="checkbox"
                    checked={!hiddenSet.has(c.key)}
                    disabled={fixed}
                    onChange={(e) => onToggle(c.key, e.target.checked)}
                  />
                  {c.label}
                </label>
              );
            })}
          </div>
          <div className="muted small column-menu-note">숨긴 열은 표 복사·엑셀 내보내기에도 빠집니다.</div>
        </div>
      )}
    </div>
  );
}
