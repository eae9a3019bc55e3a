import { useLayoutEffect } from "react";

/**
 * Marks a sideways-scrolling box with `data-scrolled` while columns have scrolled out at the left and
 * `data-more` while more lie beyond the right edge, so frozen columns cast their shadow only over
 * columns that actually pass under them. Set on the element, not in state: a sideways scroll then
 * renders nothing again.
 */
export function useScrollEdges(box: HTMLElement | null): void {
  useLayoutEffect(() => {
    if (box === null) return;
    const mark = () => {
      const left = box.scrollLeft;
      box.toggleAttribute("data-scrolled", left > 0);
      box.toggleAttribute("data-more", left + box.clientWidth < box.scrollWidth - 1);
    };
    mark();
    box.addEventListener("scroll", mark, { passive: true });
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(mark);
    observer?.observe(box);
    if (box.firstElementChild !== null) observer?.observe(box.firstElementChild);
    return () => {
      box.removeEventListener("scroll", mark);
      observer?.disconnect();
    };
  }, [box]);
}
