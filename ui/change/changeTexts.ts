import type { FlowKind } from "../core";
import type { SheetKind } from "./changeAnalysis";

/** U+2212, the minus of every head, note, card and operator of the change page. */
export const MINUS = "\u2212";

export interface FlowKindText {
  label: string;
  head: string;
  sign: 0 | 1 | -1;
  note: string;
}

export const FLOW_TEXTS: Readonly<Record<FlowKind, FlowKindText>> = {
  prev: {
    label: "전월 장기재고",
    head: "전월 장기",
    sign: 0,
    note: "비교월에 장기 구간이던 Lot (이번 달 소진된 Lot 포함) · 반영량 = 전월 수량",
  },
  newIn: {
    label: "신규 장기 진입",
    head: "+ 신규 진입",
    sign: 1,
    note: "정상 구간에서 장기로 넘어왔거나 새로 생긴 장기 Lot · 반영량 = 당월 수량 전체",
  },
  increase: {
    label: "기존 Lot 증가",
    head: "+ 기존 증가",
    sign: 1,
    note: "이미 장기였던 Lot의 늘어난 수량",
  },
  decrease: {
    label: "수량 감소",
    head: `${MINUS} 수량 감소`,
    sign: -1,
    note: `장기 Lot 중 일부가 줄어든 수량 · 반영량 = 줄어든 만큼(${MINUS})`,
  },
  gone: {
    label: "소진",
    head: `${MINUS} 소진`,
    sign: -1,
    note: `장기였던 Lot 중 이번 달 재고가 없어진(또는 장기 구간에서 빠진) Lot · 반영량 = 전월 수량 전체(${MINUS})`,
  },
  cur: {
    label: "당월 장기재고",
    head: "당월 장기",
    sign: 0,
    note: "이번 달 장기 구간 Lot · 반영량 = 당월 수량",
  },
};

export interface SheetText {
  sub: string;
  note: string;
  empty: string;
}

export const SHEET_TEXTS: Readonly<Record<SheetKind, SheetText>> = {
  newIn: {
    sub: "정상 구간에서 장기로 넘어왔거나 새로 생긴 장기 Lot",
    note: "반영량 = 장기로 넘어온 Lot의 당월 수량 전체 (지난달엔 정상 재고로 집계되던 수량)",
    empty: "이번 달에는 새로 장기 구간에 들어온 Lot이 없습니다.",
  },
  increase: {
    sub: "이미 장기였던 Lot의 수량이 늘어난 경우",
    note: "반영량 = 늘어난 수량",
    empty: "이번 달에는 이미 장기였던 Lot 중 수량이 늘어난 Lot이 없습니다.",
  },
  decrease: {
    sub: "장기 Lot 중 일부가 줄어든 경우",
    note: `반영량 = 줄어든 만큼(${MINUS})`,
    empty: "이번 달에는 장기 Lot 중 수량이 줄어든 Lot이 없습니다.",
  },
  gone: {
    sub: "장기였던 Lot 중 이번 달 재고가 없어진(또는 장기 구간에서 빠진) Lot",
    note: `반영량 = 전월 수량 전체(${MINUS}) · 창고만 옮긴 Lot은 소진이 아니라 ‘창고 이동’에서 확인`,
    empty: "이번 달에는 소진된 장기 Lot이 없습니다.",
  },
};

export const TRANSFER_TITLE = "창고 이동";
export const TRANSFER_SUBTITLE =
  "같은 품명·Lot이 창고만 바뀐 경우 · 창고 이동량 = 창고별 증가분과 감소분 중 작은 쪽 (나머지는 실제 증감) · 품명·Lot 기준으로 비교하므로 위 증감(신규 진입·소진)에는 넣지 않음 · 줄을 누르면 Lot 상세";
export const TRANSFER_EMPTY = "창고만 옮긴 Lot이 없습니다.";
export const FILTER_NOTE = "필터 적용 중 — 카드 숫자와 합계가 대시보드와 다를 수 있습니다.";
export const NO_COMPARISON = "비교할 월이 없어 장기재고 증감을 계산할 수 없습니다.";
export const NO_COMPARISON_HINT =
  "화면 위쪽에서 비교월을 고르거나, [데이터 관리]에서 전월 재고 파일도 올려 주세요.";
