import { useEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";

export interface FilterOption {
  value: string;
  label: string;
  color?: string;
}

export interface MultiSelectFilterProps {
  label: string;
  options: readonly FilterOption[];
  /** Selected values in selection order; empty means no filtering. */
  value: readonly string[];
  onChange: (next: string[]) => void;
}

export function filterSummary(options: readonly FilterOption[], value: readonly string[]): string {
  if (value.length === 0) return "전체";
  if (value.length === 1) return options.find((o) => o.value === value[0])?.label ?? value[0];
  return `${value.length}개 선택`;
}

export function matchingOptions(options: readonly FilterOption[], search: string): FilterOption[] {
  const needle = search.toLowerCase();
  return needle === "" ? [...options] : options.filter((o) => o.label.toLowerCase().includes(needle));
}

/** The open state of a pop-up under a button; a mouse press outside `root` closes it. */
export function usePopover() {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", onDown);
    return () => document.removeEventListener("mousedown", onDown);
  }, [open]);
  return { open, setOpen, root };
}

export function MultiSelectFilter({ label, options, value, onChange }: MultiSelectFilterProps) {
  const { open, setOpen, root } = usePopover();
  const [search, setSearch] = useState("");
  const searchable = options.length > 8;

  const listed = searchable ? matchingOptions(options, search) : [...options];
  const selected = new Set(value);
  return (
    <div className="msf" ref={root}>
      <button
        type="button"
        className={"msf-button" + (value.length > 0 ? " active" : "")}
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        {label} {filterSummary(options, value)} ▾
      </button>
      {open && (
        <div className="msf-pop" role="dialog" aria-label={label}>
          {searchable && (
            <input
              type="search"
              className="msf-search"
              placeholder="검색"
              value={search}
              autoFocus
              onChange={(e) => setSearch(e.target.value)}
            />
          )}
          <div className="msf-links">
            <button type="button" className="link" onClick={() => onChange([])}>
              전체(해제)
            </button>
            <button type="button" className="link" onClick={() => onChange(listed.map((o) => o.value))}>
              모두 선택
            </button>
          </div>
          <div className="msf-list">
            {listed.length === 0 && <div className="muted msf-none">항목 없음</div>}
            {listed.map((o) => (
              <label key={o.value} className="msf-option">
                <input
                  type="checkbox"
                  checked={selected.has(o.value)}
                  onChange={(e) =>
                    onChange(e.target.checked ? [...value, o.value] : value.filter((v) => v !== o.value))
                  }
                />
                {o.color !== undefined && <span className="dot" style={{ background: o.color }} />}
                {o.label}
              </label>
            ))}
          </div>
        </div>
      )}
    </div>
  );
}

export interface SegmentOption<T extends string> {
  value: T;
  label: ReactNode;
  disabled?: boolean;
}

export interface SegmentedControlProps<T extends string> {
  options: readonly SegmentOption<T>[];
  value: T;
  onChange: (value: T) => void;
  title?: string;
}

export function SegmentedControl<T extends string>({
  options,
  value,
  onChange,
  title,
}: SegmentedControlProps<T>) {
  return (
    <div className="seg" role="group" title={title}>
      {options.map((o) => (
        <button
          key={o.value}
          type="button"
          className={o.value === value ? "on" : undefined}
          aria-pressed={o.value === value}
          disabled={o.disabled}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}

export interface SheetTab {
  id: string;
  label: ReactNode;
  badge?: ReactNode;
  disabled?: boolean;
  title?: string;
}

export interface SheetTabsProps {
  tabs: readonly SheetTab[];
  value: string;
  onChange: (id: string) => void;
  actions?: ReactNode;
}

export function SheetTabs({ tabs, value, onChange, actions }: SheetTabsProps) {
  return (
    <div className="sheet-tabs">
      <div role="tablist" className="sheet-tablist">
        {tabs.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            aria-selected={t.id === value}
            className={"sheet-tab" + (t.id === value ? " on" : "")}
            disabled={t.disabled}
            title={t.title}
            onClick={() => onChange(t.id)}
          >
            {t.label}
            {t.badge !== undefined && t.badge !== null && t.badge !== "" && (
              <span className="tab-badge">{t.badge}</span>
            )}
          </button>
        ))}
      </div>
      {actions !== undefined && <div className="sheet-actions">{actions}</div>}
    </div>
  );
}

function useEscape(onClose: () => void) {
  const latest = useRef(onClose);
  useEffect(() => {
    latest.current = onClose;
  });
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") latest.current();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}

interface OverlayProps {
  className: string;
  title: ReactNode;
  children: ReactNode;
  footer?: ReactNode;
  onClose: () => void;
}

/** Closes on Escape and on a press that starts on the backdrop itself, never on one inside the panel. */
function Overlay({ className, title, children, footer, onClose }: OverlayProps) {
  useEscape(onClose);
  const node = (
    <div
      className={"backdrop" + (className === "drawer" ? " backdrop-drawer" : "")}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div className={className} role="dialog" aria-modal="true">
        <div className="panel-head">
          <h3>{title}</h3>
          <button type="button" className="close" aria-label="닫기" onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="panel-body">{children}</div>
        {footer !== undefined && <div className="panel-foot">{footer}</div>}
      </div>
    </div>
  );
  return typeof document === "undefined" ? node : createPortal(node, document.body);
}

export interface ModalProps {
  title: ReactNode;
  children: ReactNode;
  footer?: ReactNode;
  wide?: boolean;
  onClose: () => void;
}

export function Modal({ title, children, footer, wide, onClose }: ModalProps) {
  return (
    <Overlay className={"modal" + (wide ? " wide" : "")} title={title} footer={footer} onClose={onClose}>
      {children}
    </Overlay>
  );
}

export interface DrawerProps {
  title: ReactNode;
  children: ReactNode;
  onClose: () => void;
}

export function Drawer({ title, children, onClose }: DrawerProps) {
  return (
    <Overlay className="drawer" title={title} onClose={onClose}>
      {children}
    </Overlay>
  );
}

export function Pill({ name, color }: { name: ReactNode; color?: string }) {
  const style =
    color !== undefined && /^#[0-9a-fA-F]{6}$/.test(color)
      ? { color, background: `${color}1a`, borderColor: `${color}55` }
      : undefined;
  return (
    <span className="pill" style={style}>
      {name}
    </span>
  );
}

export function EmptyState({ message }: { message: ReactNode }) {
  return <div className="empty-state">{message}</div>;
}
