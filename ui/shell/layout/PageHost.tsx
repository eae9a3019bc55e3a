import { Activity, useLayoutEffect, useRef, useState, type ComponentType, type UIEvent } from "react";
import type { PageId } from "../types";
import { DATA_PAGES, pageInfo } from "./pages";

export type PageComponents = Partial<Record<PageId, ComponentType>>;

/** Stands in for a page that is not built yet. */
export function PlaceholderPage({ page }: { page: PageId }) {
  const info = pageInfo(page);
  return (
    <section className="placeholder-page">
      <h2>{info.label}</h2>
      <p className="muted">{info.hint}</p>
    </section>
  );
}

function PageSlot({ page, pages }: { page: PageId; pages: PageComponents }) {
  const Page = pages[page];
  return Page === undefined ? <PlaceholderPage page={page} /> : <Page />;
}

/**
 * The content area. The six data pages stay mounted once visited, so their filters and expanded rows
 * survive; the data and settings pages are rendered only while shown. Each page keeps its own scroll offset.
 */
export function PageHost({ current, pages }: { current: PageId; pages: PageComponents }) {
  const [visited, setVisited] = useState<ReadonlySet<PageId>>(() => new Set([current]));
  if (!visited.has(current)) setVisited(new Set([...visited, current]));
  const area = useRef<HTMLDivElement>(null);
  const offsets = useRef(new Map<PageId, number>());
  const shown = useRef(current);
  // The offset is kept on scroll: by the time the layout effect runs, the old page is hidden and the area
  // may already have clamped its offset to the new page's height.
  const lastScroll = useRef(0);

  useLayoutEffect(() => {
    const el = area.current;
    if (el === null || shown.current === current) return;
    offsets.current.set(shown.current, lastScroll.current);
    el.scrollTop = offsets.current.get(current) ?? 0;
    lastScroll.current = el.scrollTop;
    shown.current = current;
  }, [current]);
  const onScroll = (e: UIEvent<HTMLDivElement>) => {
    lastScroll.current = e.currentTarget.scrollTop;
  };

  return (
    <div className="content" ref={area} onScroll={onScroll}>
      {DATA_PAGES.filter((p) => visited.has(p) || p === current).map((p) => (
        <Activity key={p} mode={p === current ? "visible" : "hidden"}>
          <div className="page-slot" data-page={p}>
            <PageSlot page={p} pages={pages} />
          </div>
        </Activity>
      ))}
      {!DATA_PAGES.includes(current) && (
        <div className="page-slot" data-page={current} key={current}>
          <PageSlot page={current} pages={pages} />
        </div>
      )}
    </div>
  );
}
