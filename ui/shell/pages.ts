import { warnCount, type EvaluatedRow, type LotIssue, type StatusAt, type StockSnapshot } from "../core";
import type { PageId } from "../store";

export interface PageInfo {
  id: PageId;
  label: string;
  needsData: boolean;
  hint: string;
}

/** The page list in sidebar order; the first six need a stored month. */
export const PAGES: readonly PageInfo[] = [
  { id: "dashboard", label: "대시보드", needsData: true, hint: "이번 달 장기재고 요약과 할 일" },
  { id: "status", label: "재고 현황", needsData: true, hint: "재고 구간별 수량 (창고별 / 품목별)" },
  {
    id: "change",
    label: "장기재고 증감",
    needsData: true,
    hint: "전월 대비 장기재고가 늘고 준 이유 (품명·Lot 기준)",
  },
  {
    id: "plan",
    label: "처리 계획",
    needsData: true,
    hint: "장기재고 처리 계획 현황 · 이행 점검 · 일괄 입력",
  },
  {
    id: "report",
    label: "보고 자료",
    needsData: true,
    hint: "사용 구분별 현황 · 원료 장기재고 사용현황 (이미지·엑셀·문구 복사)",
  },
  { id: "detail", label: "세부 리스트", needsData: true, hint: "Lot별 상세 목록" },
  {
    id: "data",
    label: "데이터 관리",
    needsData: false,
    hint: "월별 재고 파일 업로드 · 품목군 · 점검 보고 · 백업",
  },
  { id: "settings", label: "설정", needsData: false, hint: "재고 구간 · 처리 계획 · 사유 · 목표 · 업데이트" },
];

export const DATA_PAGES: readonly PageId[] = PAGES.filter((p) => p.needsData).map((p) => p.id);

export function pageInfo(id: PageId): PageInfo {
  return PAGES.find((p) => p.id === id) ?? PAGES[0];
}

/** Without any stored month the data pages give way to the data page; the store's own page is kept. */
export function effectivePage(page: PageId, monthCount: number): PageId {
  return monthCount === 0 && pageInfo(page).needsData ? "data" : page;
}

/** The long-term Lots of a month, each Lot once. */
export function longTermLots(rows: readonly Pick<EvaluatedRow, "lotKey" | "bucketIndex">[]): string[] {
  const lots = new Set<string>();
  for (const r of rows) if (r.bucketIndex > 0) lots.add(r.lotKey);
  return [...lots];
}

/** Of a month's long-term Lots, those without a plan. */
export function undecidedLotCount(lotKeys: readonly string[], statusOf: StatusAt): number {
  let n = 0;
  for (const key of lotKeys) if (statusOf(key) === null) n++;
  return n;
}

/** Warning-level Lot issues plus the rows the import dropped for a missing or non-positive quantity. */
export function inspectionCount(checks: readonly LotIssue[], curSnap: StockSnapshot | null): number {
  const excluded =
    curSnap?.importReport?.issues.filter(
      (i) => i.kind === "excludedNoQty" || i.kind === "excludedNonPositive",
    ).length ?? 0;
  return warnCount(checks) + excluded;
}
