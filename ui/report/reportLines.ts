import { pairByLot, type EvaluatedRow, type ReportConsumeBy } from "../core";
import { approxQtyText, kgText, type ReportUnit } from "./reportNumbers";

export interface ScrapItem {
  itemName: string;
  kg: number;
}

/** Long-term stock planned for scrap per item name as written, largest first. */
export function scrapItems(
  curRows: readonly Pick<EvaluatedRow, "itemName" | "bucketIndex" | "status" | "qty">[],
): ScrapItem[] {
  const byItem = new Map<string, number>();
  for (const r of curRows)
    if (r.bucketIndex > 0 && r.status === "scrap")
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

/** Long-term Lots of the comparison month whose total fell, grouped; warehouse moves cancel out. */
export function consumptionGroups(
  curRows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[],
  consumeBy: ReportConsumeBy,
): ConsumptionGroup[] {
  const groups = new Map<string, ConsumptionGroup>();
  for (const pair of pairByLot(curRows, cmpRows)) {
    const prev = pair.prev;
    if (prev === null || prev.bucketIndex <= 0) continue;
    const consumed = prev.qty - (pair.cur?.qty ?? 0);
    if (consumed <= 1e-6) continue;
    const groupName = consumeBy === "item" ? "" : (prev[consumeBy] ?? "");
    const fallback = consumeBy !== "item" && groupName === "";
    const label = groupName === "" ? prev.itemName : groupName;
    const key = groupName === "" ? `i:${label}` : `g:${label}`;
    let group = groups.get(key);
    if (group === undefined) {
      group = { key, label, qty: 0, lots: 0, fallback, rows: {} };
      groups.set(key, group);
    }
    group.qty += consumed;
    group.lots += 1;
    for (const r of pair.curRows) group.rows[r.rowKey] = (group.rows[r.rowKey] ?? 0) + r.qty;
    for (const r of pair.prevRows) group.rows[r.rowKey] = (group.rows[r.rowKey] ?? 0) - r.qty;
  }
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
