// A frozen copy of how version 1.5.3 read settings.json, lots.json and the settings and Lot store of a
// backup file, together with the one reader of the history that looks at an entry's kind. It is kept only
// so a test can prove that the files this version writes still load in that one. Never update it to match
// later code: its worth is that it stays as that version was shipped.

type Loose = Record<string, unknown>;

const isRecord = (v: unknown): v is Loose => typeof v === "object" && v !== null && !Array.isArray(v);
const isIntIn = (v: unknown, lo: number, hi: number): v is number =>
  typeof v === "number" && Number.isInteger(v) && v >= lo && v <= hi;

function defaults(): Loose {
  return {
    buckets: [
      { id: "b1", name: "정상", maxMonths: 6, color: "#16a34a" },
      { id: "b2", name: "1년 이하", maxMonths: 12, color: "#eab308" },
      { id: "b3", name: "1년 이상", maxMonths: 24, color: "#f97316" },
      { id: "b4", name: "2년 이상", maxMonths: null, color: "#dc2626" },
    ],
    statuses: [
      { id: "use", name: "사용", color: "#2563eb" },
      { id: "review", name: "검토", color: "#d97706" },
      { id: "scrap", name: "폐기", color: "#dc2626" },
    ],
    ageMethod: "fullMonth",
    decimals: 2,
    autoCheckUpdate: true,
    updateUrl: "",
    updateProxy: "",
    detailColumnOrder: [],
    detailSortDesc: [],
    detailView: "row",
    statusView: "wh",
    report: { unit: "t", decimals: 0, scrapTop: 2, consumeBy: "g1", consumeTop: 5 },
    skipVersion: null,
    displayUnit: "kg",
    targetRatio: null,
    reasons: [
      { id: "quality", name: "품질 이상" },
      { id: "demand", name: "수요 감소" },
      { id: "overbuy", name: "과잉 구매" },
      { id: "discontinued", name: "단종" },
      { id: "etc", name: "기타" },
    ],
    layoutVer: 2,
  };
}

function normalizeReport(input: unknown): Loose {
  const r = isRecord(input) ? input : {};
  return {
    unit: r.unit === "kg" ? "kg" : "t",
    decimals: isIntIn(r.decimals, 0, 3) ? r.decimals : 0,
    scrapTop: isIntIn(r.scrapTop, 0, 20) ? r.scrapTop : 2,
    consumeBy: r.consumeBy === "g2" || r.consumeBy === "item" ? r.consumeBy : "g1",
    consumeTop: isIntIn(r.consumeTop, 1, 30) ? r.consumeTop : 5,
  };
}

function migrateColumnOrder(order: readonly string[]): string[] {
  const out = [...order];
  for (const [moved, anchor] of [
    ["prevBucket", "bucket"],
    ["prevQty", "qty"],
  ]) {
    const mi = out.indexOf(moved);
    const ai = out.indexOf(anchor);
    if (mi < 0 || ai < 0 || mi < ai) continue;
    out.splice(mi, 1);
    out.splice(out.indexOf(anchor), 0, moved);
  }
  for (const key of ["qtyDelta", "change"]) {
    if (!out.includes(key) || !out.includes("qty")) continue;
    const anchor = key === "change" && out.includes("qtyDelta") ? "qtyDelta" : "qty";
    out.splice(out.indexOf(key), 1);
    out.splice(out.indexOf(anchor) + 1, 0, key);
  }
  return out;
}

export function previousNormalizeSettings(input?: unknown): Loose {
  const given = input !== undefined && input !== null;
  const src: Loose = isRecord(input) ? input : {};
  const d = defaults();
  const s: Loose = { ...d, ...src };
  if (!Array.isArray(s.buckets) || s.buckets.length === 0) s.buckets = d.buckets;
  if (!Array.isArray(s.statuses)) s.statuses = d.statuses;
  if (s.ageMethod !== "fullMonth" && s.ageMethod !== "calendarMonth") s.ageMethod = "fullMonth";
  if (typeof s.decimals !== "number" || Number.isNaN(s.decimals) || s.decimals < 0 || s.decimals > 4)
    s.decimals = 2;
  if (!Array.isArray(s.detailColumnOrder)) s.detailColumnOrder = [];
  if (!Array.isArray(s.detailSortDesc)) s.detailSortDesc = [];
  if (s.detailView !== "lot") s.detailView = "row";
  if (s.statusView !== "item" && s.statusView !== "group") s.statusView = "wh";
  s.report = normalizeReport(src.report);
  if (typeof s.skipVersion !== "string" || s.skipVersion === "") s.skipVersion = null;
  delete s.itemSheet;
  if (s.displayUnit !== "kg" && s.displayUnit !== "t") s.displayUnit = "kg";
  if (typeof s.targetRatio !== "number" || !Number.isFinite(s.targetRatio) || s.targetRatio <= 0)
    s.targetRatio = null;
  if (!Array.isArray(s.reasons)) s.reasons = d.reasons;
  const storedVer = src.layoutVer === undefined ? 1 : src.layoutVer;
  if (given && !(typeof storedVer === "number" && storedVer >= 2)) {
    s.detailColumnOrder = migrateColumnOrder(s.detailColumnOrder as string[]);
  }
  s.layoutVer = 2;
  return s;
}

export function previousLotStoreOf(value: unknown): Loose | null {
  if (value === undefined) return { meta: {}, history: [], batches: [] };
  if (!isRecord(value)) return null;
  const { meta, history, batches } = value;
  if (meta !== undefined && !isRecord(meta)) return null;
  if (history !== undefined && !Array.isArray(history)) return null;
  if (batches !== undefined && !Array.isArray(batches)) return null;
  return { meta: meta ?? {}, history: history ?? [], batches: batches ?? [] };
}

/** The settings and Lot store a backup restores, or the error that version refused it with. */
export function previousBackupParts(text: string): { settings: Loose; lots: Loose } {
  const data = JSON.parse(text) as unknown;
  if (!isRecord(data) || data.app !== "Kestrova" || !Array.isArray(data.snapshots)) {
    throw new Error("Kestrova 백업 파일이 아닙니다.");
  }
  const lots = previousLotStoreOf(data.lots);
  if (lots === null) throw new Error("Kestrova 백업 파일이 아닙니다.");
  return { settings: previousNormalizeSettings(data.settings), lots };
}

/** The Lot panel's colour per history kind; a kind missing here had no place in that version. */
export const PREVIOUS_HISTORY_KINDS = ["memo", "status", "date"] as const;

export function previousHistoryTag(entry: { kind: string; statusTo?: unknown; content: string }): string {
  if (entry.kind === "memo") return "메모";
  if (entry.kind === "date") return "입고일";
  return entry.statusTo === undefined && entry.content.startsWith("사유") ? "사유" : "계획";
}
