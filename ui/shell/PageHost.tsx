import { Activity, Component, createRef, useState, type ComponentType, type ReactNode } from "react";
import type { PageId } from "../store";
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

interface ScrollAreaProps {
  current: PageId;
  children: ReactNode;
}

/**
 * The scrolling content area. It reads the offset of the page being left just before the DOM changes (after
 * that the area may already have clamped it to the new page's height) and restores the entered page's own.
 */
class ScrollArea extends Component<ScrollAreaProps> {
  private readonly area = createRef<HTMLDivElement>();
  private readonly offsets = new Map<PageId, number>();

  override getSnapshotBeforeUpdate(prev: ScrollAreaProps): number | null {
    return prev.current !== this.props.current ? (this.area.current?.scrollTop ?? 0) : null;
  }

  override componentDidUpdate(prev: ScrollAreaProps, _state: unknown, leftAt: number | null): void {
    const el = this.area.current;
    if (leftAt === null || el === null) return;
    this.offsets.set(prev.current, leftAt);
    el.scrollTop = this.offsets.get(this.props.current) ?? 0;
  }

  override render() {
    return (
      <div className="content" ref={this.area}>
        {this.props.children}
      </div>
    );
  }
}

/**
 * The content area. The six data pages stay mounted once visited, so their filters and expanded rows
 * survive; the data and settings pages are rendered only while shown. Each page keeps its own scroll offset.
 */
export function PageHost({ current, pages }: { current: PageId; pages: PageComponents }) {
  const [visited, setVisited] = useState<ReadonlySet<PageId>>(() => new Set([current]));
  if (!visited.has(current)) setVisited(new Set([...visited, current]));
  return (
    <ScrollArea current={current}>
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
    </ScrollArea>
  );
}
