import {
  assignUids,
  daysInMonth,
  formatDate,
  nowIso,
  todayDate,
  type RawStockRow,
  type StockSnapshot,
} from "../core";

const SAMPLE_ITEMS = [
  "설탕(백당)",
  "포도당",
  "전분(옥수수)",
  "구연산",
  "탈지분유",
  "코코아분말",
  "카라멜색소",
  "정제염",
  "젤라틴",
  "펙틴",
  "바닐라향료",
  "딸기농축액",
  "사과농축액",
  "대두유",
  "팜유",
  "변성전분",
  "말토덱스트린",
  "비타민C",
  "유청단백",
  "카제인나트륨",
  "잔탄검",
  "카라기난",
  "레몬향료",
  "초콜릿칩",
  "아몬드분말",
  "녹차분말",
  "쌀가루",
  "찹쌀가루",
  "물엿",
  "올리고당",
];

const SAMPLE_WAREHOUSES = ["1창고", "2창고", "냉장창고", "외부창고"];

export const SAMPLE_FILE_NAME = "샘플 데이터";
export const SAMPLE_SEED = 20261103;

/** The generator every sample draw comes from: a 32-bit linear congruential one, answering [0, 1). */
export function sampleRandom(seed = SAMPLE_SEED): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

const pad = (n: number, width: number) => String(n).padStart(width, "0");

/** YYMMDD and a three-digit sequence, so the receipt date reads from the Lot. */
export function sampleLot(year: number, month: number, day: number, sequence: number): string {
  return `${pad(year % 100, 2)}${pad(month, 2)}${pad(day, 2)}${pad(sequence, 3)}`;
}

/** One decimal, halves upward. */
function oneDecimal(x: number): number {
  return Math.floor(x * 10 + 0.5) / 10;
}

function itemCode(index: number): string {
  return `RM${pad(index + 1, 4)}`;
}

/** One row per (item, warehouse, Lot): at the place of the first, with the values of the last. */
function mergeSame(rows: readonly RawStockRow[]): RawStockRow[] {
  const at = new Map<string, number>();
  const out: RawStockRow[] = [];
  for (const row of rows) {
    const key = `${row.itemName}\u241f${row.warehouse}\u241f${row.lot}`;
    const place = at.get(key);
    if (place === undefined) {
      at.set(key, out.length);
      out.push(row);
    } else out[place] = row;
  }
  return out;
}

function snapshotOf(month: string, baseDate: string, rows: readonly RawStockRow[]): StockSnapshot {
  let totalQty = 0;
  for (const r of rows) totalQty += r.qty;
  return {
    month,
    baseDate,
    fileName: SAMPLE_FILE_NAME,
    importedAt: nowIso(),
    hasAmount: false,
    hasItemCode: true,
    hasUnit: true,
    rowCount: rows.length,
    totalQty,
    rows: assignUids(rows),
    importReport: null,
    edits: null,
  };
}

/**
 * Two months of raw-material stock for trying the program: the previous and the current month of today,
 * the same on every run of the same day because every figure comes from one seeded generator in a fixed
 * order of draws.
 */
export function makeSampleSnapshots(): [StockSnapshot, StockSnapshot] {
  const today = todayDate();
  const year = Number(today.slice(0, 4));
  const month = Number(today.slice(5, 7));
  const day = Number(today.slice(8, 10));
  const prevYear = month === 1 ? year - 1 : year;
  const prevMonth = month === 1 ? 12 : month - 1;
  const r = sampleRandom();

  const previous: RawStockRow[] = [];
  SAMPLE_ITEMS.forEach((itemName, i) => {
    const lots = 2 + Math.floor(r() * 5);
    for (let n = 0; n < lots; n++) {
      const back = Math.floor(r() ** 1.8 * 36);
      let lotMonth = prevMonth - back;
      let lotYear = prevYear;
      while (lotMonth <= 0) {
        lotMonth += 12;
        lotYear -= 1;
      }
      const lotDay = 1 + Math.floor(r() * 28);
      const sequence = 1 + Math.floor(r() * 9);
      const warehouse = SAMPLE_WAREHOUSES[Math.floor(r() * 4)];
      const qty = oneDecimal(50 + r() * 2000);
      previous.push({
        itemName,
        lot: sampleLot(lotYear, lotMonth, lotDay, sequence),
        warehouse,
        qty,
        unit: "kg",
        itemCode: itemCode(i),
      });
    }
  });
  const previousRows = mergeSame(previous);

  const current: RawStockRow[] = [];
  for (const row of previousRows) {
    const d = r();
    if (d < 0.12) continue;
    current.push(d < 0.45 ? { ...row, qty: oneDecimal(row.qty * (0.2 + r() * 0.7)) } : row);
  }
  SAMPLE_ITEMS.forEach((itemName, i) => {
    if (r() >= 0.45) return;
    const lotDay = 1 + Math.floor(r() * 2);
    const sequence = 1 + Math.floor(r() * 9);
    const warehouse = SAMPLE_WAREHOUSES[Math.floor(r() * 4)];
    const qty = oneDecimal(100 + r() * 1500);
    current.push({
      itemName,
      lot: sampleLot(year, month, lotDay, sequence),
      warehouse,
      qty,
      unit: "kg",
      itemCode: itemCode(i),
    });
  });
  // A Lot without a date, so the sample month shows the Lot-format check.
  current.push({
    itemName: "수입원료(Lot 확인필요)",
    lot: "IMP-A23",
    warehouse: "외부창고",
    qty: 320,
    unit: "kg",
    itemCode: "RM9999",
  });

  const prevKey = `${prevYear}-${pad(prevMonth, 2)}`;
  const prevBase = formatDate(prevYear, prevMonth, Math.min(day, daysInMonth(prevYear, prevMonth)));
  return [
    snapshotOf(prevKey, prevBase, previousRows),
    snapshotOf(`${year}-${pad(month, 2)}`, today, mergeSame(current)),
  ];
}
