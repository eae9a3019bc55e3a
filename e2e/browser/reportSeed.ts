// Two stored months for the report tests, written straight into the preview's storage keys.
type Line = [itemName: string, lot: string, warehouse: string, qty: number];

const FEB: Line[] = [
  ["포도당", "230101-01", "A", 5000],
  ["설탕", "240101-01", "A", 3000],
  ["소금", "240801-01", "A", 2000],
  ["전분", "250201-01", "A", 800],
];
const MAR: Line[] = [
  ["포도당", "230101-01", "A", 1000.5],
  ["설탕", "240101-01", "B", 3000],
  ["소금", "240801-01", "A", 1500],
  ["전분", "250201-01", "A", 700],
];

function monthFiles(month: string, baseDate: string, lines: Line[]): [string, unknown, unknown] {
  const meta = {
    month,
    baseDate,
    fileName: `재고_${month}.xlsx`,
    importedAt: `${baseDate}T00:00:00.000Z`,
    hasAmount: false,
    hasItemCode: false,
    hasUnit: false,
    rowCount: lines.length,
    totalQty: lines.reduce((s, l) => s + l[3], 0),
  };
  const file = {
    v: 1,
    meta,
    rows: lines.map(([item, lot, wh, qty], i) => [null, item, lot, wh, qty, null, null, i + 2]),
    importReport: null,
    edits: null,
  };
  return [`snapshots/${month}.json`, file, meta];
}

function lotRecord(itemName: string, lot: string, status: string) {
  return {
    key: `${itemName}␟${lot}`,
    itemName,
    lot,
    status,
    reason: null,
    updatedAt: "2025-03-02T00:00:00.000Z",
  };
}

/** Storage entries (key → JSON text) of the seeded preview. */
export function reportSeed(): Record<string, string> {
  const [febName, febFile, febMeta] = monthFiles("2025-02", "2025-02-28", FEB);
  const [marName, marFile, marMeta] = monthFiles("2025-03", "2025-03-31", MAR);
  const lots = {
    meta: {
      "포도당␟230101-01": lotRecord("포도당", "230101-01", "scrap"),
      "설탕␟240101-01": lotRecord("설탕", "240101-01", "use"),
    },
    history: [],
    batches: [],
  };
  const files: Record<string, unknown> = {
    "snapshots/index.json": [marMeta, febMeta],
    [febName]: febFile,
    [marName]: marFile,
    "lots.json": lots,
  };
  return Object.fromEntries(
    Object.entries(files).map(([name, value]) => [`kestrova:${name}`, JSON.stringify(value)]),
  );
}
