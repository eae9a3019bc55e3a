import type { EvaluatedRow, ReportConsumeBy, StatusAt } from "../core";
import { approxQtyText, kgText, type ReportUnit } from "./reportNumbers";

export interface ScrapItem {
  itemName: string;
  kg: number;
}

/** Long-term stock planned for scrap per item name as written, largest first. */
export function scrapItems(
  curRows: readonly Pick<EvaluatedRow, "itemName" | "lotKey" | "bucketIndex" | "qty">[],
  statusOf: StatusAt,
): ScrapItem[] {
  const byItem = new Map<string, number>();
  for (const r of curRows)
    if (r.bucketIndex > 0 && statusOf(r.lotKey) === "scrap")
      byItem.set(r.itemName, (byItem.get(r.itemName) ?? 0) + r.qty);
  const items: ScrapItem[] = [];
  for (const [itemName, kg] of byItem) if (kg > 1e-9) items.push({ itemName, kg });
  // The sort is stable, so equal quantities keep their order of first occurrence.
  return items.sort((a, b) => b.kg - a.kg);
}

export function scrapLines(items: readonly ScrapItem[], shown: number): string[] {
  if (items.length === 0) return ["ㄴ 폐기 계획 품목 없음"];
  const lines = items.slice(0, shown).map((i) => `ㄴ ${i.itemName} ${kgText(i.kg)}`);
  const rest = items.slice(shown);
  if (rest.length > 0)
    lines.push(`ㄴ 외 ${rest.length}개 품목 ${kgText(rest.reduce((sum, i) => sum + i.kg, 0))}`);
  return lines;
}

/** The review lines as copied and drawn under the first table. */
export function reviewLines(scrapStatusName: string, lines: readonly string[]): string[] {
  return ["▷ 검토 사항", `- ${scrapStatusName} 품목`, ...lines.map((l) => `  ${l}`)];
}

export interface ConsumptionGroup {
  key: string;
  label: string;
  qty: number;
  lots: number;
  fallback: boolean;
  /** `rowKey` → current minus comparison kilograms of that stock line. */
  rows: Record<string, number>;
}

export type ConsumptionRow = Pick<
  EvaluatedRow,
  "lotKey" | "rowKey" | "itemName" | "bucketIndex" | "qty" | "g1" | "g2"
>;

interface LotTotals {
  cur: number;
  prev: number;
  /** The Lot's first line in the comparison month: its bucket and groups stand for the Lot. */
  prevFirst: ConsumptionRow | null;
  group: ConsumptionGroup | null;
}

/**
 * Long-term Lots of the comparison month whose total fell, grouped; warehouse moves cancel out. Lots are
 * visited in the order of pairing by Lot (current month first), which decides ties between groups.
 */
export function consumptionGroups(
  curRows: readonly ConsumptionRow[],
  cmpRows: readonly ConsumptionRow[],
  consumeBy: ReportConsumeBy,
): ConsumptionGroup[] {
  // Only the Lots' sums are needed, so this adds them up directly instead of building full Lot pairs.
  const lots = new Map<string, LotTotals>();
  for (const r of curRows) {
    const lot = lots.get(r.lotKey);
    if (lot === undefined) lots.set(r.lotKey, { cur: r.qty, prev: 0, prevFirst: null, group: null });
    else lot.cur += r.qty;
  }
  for (const r of cmpRows) {
    const lot = lots.get(r.lotKey);
    if (lot === undefined) lots.set(r.lotKey, { cur: 0, prev: r.qty, prevFirst: r, group: null });
    else {
      lot.prev += r.qty;
      lot.prevFirst ??= r;
    }
  }

  const groups = new Map<string, ConsumptionGroup>();
  for (const lot of lots.values()) {
    const prev = lot.prevFirst;
    if (prev === null || prev.bucketIndex <= 0) continue;
    const consumed = lot.prev - lot.cur;
    if (consumed <= 1e-6) continue;
    const groupName = consumeBy === "item" ? "" : (prev[consumeBy] ?? "");
    const label = groupName === "" ? prev.itemName : groupName;
    const key = groupName === "" ? `i:${label}` : `g:${label}`;
    let group = groups.get(key);
    if (group === undefined) {
      group = { key, label, qty: 0, lots: 0, fallback: consumeBy !== "item" && groupName === "", rows: {} };
      groups.set(key, group);
    }
    group.qty += consumed;
    group.lots += 1;
    lot.group = group;
  }
  if (groups.size === 0) return [];

  for (const r of curRows) {
    const group = lots.get(r.lotKey)?.group;
    if (group) group.rows[r.rowKey] = (group.rows[r.rowKey] ?? 0) + r.qty;
  }
  for (const r of cmpRows) {
    const group = lots.get(r.lotKey)?.group;
    if (group) group.rows[r.rowKey] = (group.rows[r.rowKey] ?? 0) - r.qty;
  }
  // The sort is stable: equal quantities keep the order in which their groups first appeared.
  return [...groups.values()].sort((a, b) => b.qty - a.qty);
}

/** Where a group's comment is stored within the month's report comments. */
export function commentKey(consumeBy: ReportConsumeBy, groupKey: string): string {
  return `${consumeBy}:${groupKey}`;
}

/** The consumption lines as copied and drawn under the second table; none without a comparison month. */
export function consumptionLines(
  shown: readonly ConsumptionGroup[] | null,
  unit: ReportUnit,
  commentOf: (group: ConsumptionGroup) => string,
): string[] {
  if (shown === null) return [];
  if (shown.length === 0) return ["▷ 주요 소진 현황", "- 장기재고 소진 없음"];
  return [
    "▷ 주요 소진 현황",
    ...shown.map((g) => {
      const comment = commentOf(g).trim();
      return `- ${g.label} ${approxQtyText(g.qty, unit)}${comment === "" ? "" : ` (${comment})`}`;
    }),
  ];
}
