import type { ReactNode } from "react";

export interface ChipProps {
  children: ReactNode;
  /** The chosen chip of its row; a chip without `onClick` only shows it. */
  active?: boolean;
  onClick?: () => void;
}

/** A rounded choice or label, one look on every page: a month to upload, a list filter, a sort step. */
export function Chip({ children, active = false, onClick }: ChipProps) {
  const className = active ? "chip active" : "chip";
  if (onClick === undefined) return <span className={className}>{children}</span>;
  return (
    <button type="button" className={className} aria-pressed={active} onClick={onClick}>
      {children}
    </button>
  );
}
