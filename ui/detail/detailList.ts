import type {
  Bucket,
  DetailView,
  DisplayUnit,
  EvaluatedRow,
  LotIssue,
  LotPair,
  LotRecord,
  LotRecords,
  LotRow,
  RowPair,
  Settings,
  StillRun,
} from "../core";
import { NONE_ID, pairByLot, pairByRow, planStatusOf, reasonName } from "../core";
import type { ExportColumn, ExportRow, ExportTable } from "../tables";
import { TOTAL_ROW_ID, compareRowsBy, mergeColumnOrder, sortRowsByColumns } from "../tables";
import { formatNumber, qtyInUnit } from "../spreadsheet";
import { buildDetailColumns, buildDetailRow, planCells } from "./detailRows";
import type { BucketBasis, DetailFilters } from "./detailPreset";
import { EDITED_ISSUE, TRANSFER_CHANGE } from "./detailPreset";
import { shownColumns } from "./columnVisibility";
import { NO_MOVEMENT_KEY } from "../dashboard";

export const CONTRIB_KEY = "contrib";

export interface DetailInputs {
  view: DetailView;
  settings: Settings;
  sortedBuckets: Bucket[];
  curMonth: string | null;
  curRows: EvaluatedRow[];
  cmpRows: EvaluatedRow[] | null;
  lots: LotRecords;
  checks: LotIssue[];
  /** How the current month's line was changed by hand, by uid. */
  editState: (uid: string) => "added" | "modified" | null;
  lastMemo: (lotKey: string) => string;
  unit: DisplayUnit;
  decimals: number;
  hasGroups: boolean;
  snapHasItemCode: boolean;
  snapHasUnit: boolean;
  snapHasAmount: boolean;
  /** Months without movement per `lotKey`; null while other months are being read. */
  noMovement?: ReadonlyMap<string, StillRun> | null;
}

/** One listed line: a row pair in row view, a Lot pair in Lot view. */
export interface DetailRecord {
  id: string;
  cur: EvaluatedRow | LotRow | null;
  prev: EvaluatedRow | LotRow | null;
  curLines: EvaluatedRow[];
  prevLines: EvaluatedRow[];
  /** The pair handed to the row builder (restricted to the chosen warehouses in Lot view). */
  pair: RowPair | LotPair;
  rowKeys: string[];
}

export interface DetailListing {
  table: ExportTable;
  /** Columns in sort order (current-month values first). */
  sortColumns: ExportColumn[];
  /** Every column in the user's order without the contribution column, hidden ones included: what a reorder saves. */
  allColumns: ExportColumn[];
  records: Map<string, DetailRecord>;
  /** Comparison columns are in force. */
  withPrev: boolean;
}

const EPS = 1e-9;

function noComparison<P extends RowPair | LotPair>(pair: P): P {
  return { ...pair, change: "same", qtyDelta: 0, transferQty: 0 };
}

function mergeLines(lines: EvaluatedRow[], lotKey: string): LotRow | null {
  if (lines.length === 0) return null;
  const first = lines[0];
  const warehouses: string[] = [];
  let qty = 0;
  let amount = 0;
  let anyAmount = false;
  for (const l of lines) {
    if (!warehouses.includes(l.warehouse)) warehouses.push(l.warehouse);
    qty += l.qty;
    if (typeof l.amount === "number") {
      anyAmount = true;
      amount += l.amount;
    }
  }
  const rest: Partial<EvaluatedRow> = { ...first };
  delete rest.uid;
  delete rest.src;
  const merged = { ...(rest as LotRow), warehouse: warehouses.join(", "), qty, rowKey: lotKey };
  if (anyAmount) merged.amount = amount;
  return merged;
}

/** A Lot seen only through its lines in the chosen warehouses; change and transfer stay the whole Lot's. */
function restrictLot(pair: LotPair, warehouses: Set<string>): LotPair | null {
  const curRows = pair.curRows.filter((r) => warehouses.has(r.warehouse));
  const prevRows = pair.prevRows.filter((r) => warehouses.has(r.warehouse));
  if (curRows.length === 0 && prevRows.length === 0) return null;
  const cur = mergeLines(curRows, pair.rowKey);
  const prev = mergeLines(prevRows, pair.rowKey);
  return {
    ...pair,
    cur,
    prev,
    curRows,
    prevRows,
    byWarehouse: pair.byWarehouse.filter((w) => warehouses.has(w.warehouse)),
    qtyDelta: (cur?.qty ?? 0) - (prev?.qty ?? 0),
  };
}

/** The records of the last listing of each month's rows, so that a filter change does not pair again. */
const keptRecords = new WeakMap<
  readonly EvaluatedRow[],
  { cmpRows: EvaluatedRow[] | null; view: DetailView; warehouses: string; records: DetailRecord[] }
>();

export function buildRecords(inp: DetailInputs, warehouses: string[]): DetailRecord[] {
  const chosen = warehouses.join("\n");
  const kept = keptRecords.get(inp.curRows);
  if (
    kept !== undefined &&
    kept.cmpRows === inp.cmpRows &&
    kept.view === inp.view &&
    kept.warehouses === chosen
  )
    return kept.records;
  const records = pairRecords(inp, warehouses);
  keptRecords.set(inp.curRows, { cmpRows: inp.cmpRows, view: inp.view, warehouses: chosen, records });
  return records;
}

function pairRecords(inp: DetailInputs, warehouses: string[]): DetailRecord[] {
  const hasCmp = inp.cmpRows !== null;
  const cmp = inp.cmpRows ?? [];
  const out: DetailRecord[] = [];
  if (inp.view === "lot") {
    const chosen = new Set(warehouses);
    for (let pair of pairByLot(inp.curRows, cmp)) {
      if (!hasCmp) pair = noComparison(pair);
      if (chosen.size > 0) {
        const restricted = restrictLot(pair, chosen);
        if (restricted === null) continue;
        pair = restricted;
      }
      const rowKeys = [...new Set([...pair.curRows, ...pair.prevRows].map((r) => r.rowKey))];
      out.push({
        id: pair.rowKey,
        cur: pair.cur,
        prev: pair.prev,
        curLines: pair.curRows,
        prevLines: pair.prevRows,
        pair,
        rowKeys,
      });
    }
    return out;
  }
  for (let pair of pairByRow(inp.curRows, cmp)) {
    if (!hasCmp) pair = noComparison(pair);
    out.push({
      id: pair.rowKey,
      cur: pair.cur,
      prev: pair.prev,
      curLines: pair.cur ? [pair.cur] : [],
      prevLines: pair.prev ? [pair.prev] : [],
      pair,
      rowKeys: [pair.rowKey],
    });
  }
  return out;
}

export interface ColumnSet {
  /** Every column in the user's order, hidden ones included. */
  columns: ExportColumn[];
  sortColumns: ExportColumn[];
  displayed: ExportColumn[];
}

/** A saved order from before item groups existed gets the two group columns right after the item name. */
export function savedOrder(order: string[]): string[] {
  if (order.length === 0 || order.includes("g1")) return order;
  const at = order.indexOf("itemName");
  if (at < 0) return order;
  return [...order.slice(0, at + 1), "g1", "g2", ...order.slice(at + 1)];
}

/** The current month's value sorts before the previous month's where the two stand side by side. */
export function sortOrder(columns: ExportColumn[]): ExportColumn[] {
  const out = [...columns];
  for (let i = 0; i + 1 < out.length; i++) {
    const pair = `${out[i].key}>${out[i + 1].key}`;
    if (pair === "prevBucket>bucket" || pair === "prevQty>qty") {
      [out[i], out[i + 1]] = [out[i + 1], out[i]];
      i++;
    }
  }
  return out;
}

export function columnSet(inp: DetailInputs, withPrev: boolean, filters: DetailFilters): ColumnSet {
  const rowView = inp.view === "row";
  const built = buildDetailColumns({
    showItemCode: inp.snapHasItemCode || inp.curRows.some((r) => (r.itemCode ?? "") !== ""),
    showGroups: inp.hasGroups,
    lotView: !rowView,
    unit: inp.unit,
    withPrev,
    showUnit: inp.snapHasUnit,
    showAmount: inp.snapHasAmount,
    showReason: true,
    showSrc: rowView && inp.curRows.some((r) => typeof r.src === "number"),
    showEdit: rowView,
    showNoMovement: true,
  });
  const columns = mergeColumnOrder(built, savedOrder(inp.settings.detailColumnOrder));
  // A hidden column neither shows nor sorts: the rows follow the columns the user sees.
  const shown = shownColumns(columns, inp.settings.detailHiddenColumns);
  const sortColumns = sortOrder(shown);
  const displayed = [...shown];
  if (filters.contrib !== null) {
    const col: ExportColumn = {
      key: CONTRIB_KEY,
      label: `${filters.contrib.label}(${inp.unit})`,
      kind: filters.contrib.base ? "number" : "delta",
      width: 14,
      unit: inp.unit,
    };
    const lotAt = displayed.findIndex((c) => c.key === "lot");
    displayed.splice(lotAt < 0 ? 0 : lotAt + 1, 0, col);
  }
  return { columns, sortColumns, displayed };
}

/** The Lot's reason while the settings still know it. */
export function reasonIdOf(settings: Settings, lots: LotRecords, lotKey: string): string | null {
  const id = lots[lotKey]?.reason ?? null;
  return id !== null && settings.reasons.some((r) => r.id === id) ? id : null;
}

interface KeptListing {
  inputs: DetailInputs;
  filters: DetailFilters;
  listing: DetailListing;
}

const keptListings = new WeakMap<readonly EvaluatedRow[], KeptListing>();
const lotLines = new WeakMap<DetailListing, Map<string, number[]>>();

/**
 * The listing of the detail list: records filtered, rows built and sorted, and the total row. A plan,
 * reason or memo change of some Lots, with no filter or sort order that reads them, keeps the lines,
 * their order and the total, so the last listing of the month's rows is patched where those cells
 * changed instead of being listed again. The rows hold kilograms, so a unit switch only gives the
 * listing columns in the new unit.
 */
export function listDetail(inp: DetailInputs, f: DetailFilters): DetailListing {
  const kept = keptListings.get(inp.curRows);
  let listing: DetailListing;
  if (kept !== undefined && kept.inputs === inp && kept.filters === f) return kept.listing;
  if (
    kept !== undefined &&
    kept.filters === f &&
    onlyPlansDiffer(kept.inputs, inp) &&
    (samePlans(kept.inputs, inp) || !readsPlans(f))
  )
    listing = inUnitOf(withPlansOf(kept.listing, kept.inputs, inp), kept.inputs, inp, f);
  else listing = listAll(inp, f);
  keptListings.set(inp.curRows, { inputs: inp, filters: f, listing });
  return listing;
}

/**
 * The inputs that plans, reasons, memos and the unit do not change. `sortedBuckets` follow the settings
 * and `editState` the current rows, so callers that make them afresh for each listing lose nothing.
 */
const STOCK_INPUTS = [
  "view",
  "settings",
  "curMonth",
  "curRows",
  "cmpRows",
  "checks",
  "hasGroups",
  "snapHasItemCode",
  "snapHasUnit",
  "snapHasAmount",
  "noMovement",
] as const satisfies readonly (keyof DetailInputs)[];

/** The Lot view writes each warehouse's quantity into a text, in the unit and its decimals. */
const TEXT_QUANTITY_INPUTS = ["unit", "decimals"] as const satisfies readonly (keyof DetailInputs)[];

function onlyPlansDiffer(before: DetailInputs, after: DetailInputs): boolean {
  const same = (key: keyof DetailInputs) =>
    Object.is(before[key], after[key]) ||
    (key === "settings" && sameButUnit(before.settings, after.settings));
  return STOCK_INPUTS.every(same) && (after.view === "row" || TEXT_QUANTITY_INPUTS.every(same));
}

/** The display unit is kept in the settings, so a unit switch hands out new settings that list alike. */
function sameButUnit(before: Settings, after: Settings): boolean {
  const keys = Object.keys(after) as (keyof Settings)[];
  return (
    keys.length === Object.keys(before).length &&
    keys.every((key) => key === "displayUnit" || Object.is(before[key], after[key]))
  );
}

function samePlans(before: DetailInputs, after: DetailInputs): boolean {
  return before.lots === after.lots && before.lastMemo === after.lastMemo;
}

/** Filters that pick or order lines by a Lot's plan, reason or memo. */
function readsPlans(f: DetailFilters): boolean {
  return f.statuses.length > 0 || f.reasons.length > 0 || f.q.trim() !== "" || f.contrib !== null;
}

function inUnitOf(
  listing: DetailListing,
  before: DetailInputs,
  inp: DetailInputs,
  f: DetailFilters,
): DetailListing {
  if (before.unit === inp.unit) return listing;
  const { sortColumns, displayed, columns } = columnSet(inp, listing.withPrev, f);
  return { ...listing, table: { ...listing.table, columns: displayed }, sortColumns, allColumns: columns };
}

function withPlansOf(listing: DetailListing, before: DetailInputs, inp: DetailInputs): DetailListing {
  if (samePlans(before, inp)) return listing;
  const statusOf = planStatusOf(inp.lots);
  const shown = listing.table.rows;
  const memosChanged = before.lastMemo !== inp.lastMemo;
  const changedAt: number[] = [];
  let rows: ExportRow[] | null = null;
  for (const [lotKey, at] of linesByLot(listing)) {
    const memo = memosChanged ? inp.lastMemo(lotKey) : (shown[at[0]].cells.memo as string);
    if (memo === shown[at[0]].cells.memo && recordOf(before.lots, lotKey) === recordOf(inp.lots, lotKey))
      continue;
    const reason = reasonName(inp.settings.reasons, reasonIdOf(inp.settings, inp.lots, lotKey), "");
    const cells = planCells(inp.settings, statusOf(lotKey), reason, memo);
    for (const i of at) {
      const row = shown[i];
      if (cells.status === row.cells.status && cells.reason === row.cells.reason && memo === row.cells.memo)
        continue;
      rows ??= shown.slice();
      rows[i] = { ...row, cells: { ...row.cells, ...cells } };
      changedAt.push(i);
    }
  }
  if (rows === null) return listing;
  const patched = rows;
  const order = compareRowsBy(listing.sortColumns, new Set(inp.settings.detailSortDesc));
  const inOrder = (i: number) => i <= 0 || i >= patched.length || order(patched[i - 1], patched[i]) <= 0;
  // A changed cell moves its line only where a sort column reads it, which its neighbours tell.
  const moved = !changedAt.every((i) => inOrder(i) && inOrder(i + 1));
  if (moved) patched.sort(order);
  const next = { ...listing, table: { ...listing.table, rows: patched } };
  if (!moved) lotLines.set(next, linesByLot(listing));
  return next;
}

/** The positions of each Lot's lines in a listing, found once per listing. */
function linesByLot(listing: DetailListing): Map<string, number[]> {
  const known = lotLines.get(listing);
  if (known !== undefined) return known;
  const lines = new Map<string, number[]>();
  listing.table.rows.forEach((row, i) => {
    const rec = listing.records.get(row.id) as DetailRecord;
    const lotKey = ((rec.cur ?? rec.prev) as LotRow).lotKey;
    const at = lines.get(lotKey);
    if (at === undefined) lines.set(lotKey, [i]);
    else at.push(i);
  });
  lotLines.set(listing, lines);
  return lines;
}

function recordOf(records: LotRecords, lotKey: string): LotRecord | undefined {
  return Object.prototype.hasOwnProperty.call(records, lotKey) ? records[lotKey] : undefined;
}

function listAll(inp: DetailInputs, f: DetailFilters): DetailListing {
  const rowView = inp.view === "row";
  const withPrev = inp.cmpRows !== null && f.showCmp;
  const basis: BucketBasis = withPrev ? f.basis : "cur";
  const { sortColumns, displayed, columns } = columnSet(inp, withPrev, f);

  const rowKeyHits = f.rowKeys === null ? null : new Set(f.rowKeys);
  const uidSet = f.uids === null ? null : new Set(f.uids);
  const buckets = new Set(f.buckets);
  const warehouses = new Set(f.warehouses);
  const itemNames = new Set(f.itemNames);
  const groups = new Set(f.groups);
  const g2 = f.g2 === null ? null : new Set(f.g2);
  const statuses = new Set(f.statuses);
  const reasons = new Set(f.reasons);
  const changes = new Set(f.changes);
  const issues = new Set(f.issues);
  const minAge = f.minAge.trim() === "" ? null : Number(f.minAge);
  const stillRuns = inp.noMovement ?? null;
  // The filter's box is disabled while the runs are unknown, so a value set before stays without effect.
  const minStill = f.minStill.trim() === "" || stillRuns === null ? null : Number(f.minStill);
  const stillOf = (rec: DetailRecord): number | null =>
    rec.cur === null || stillRuns === null ? null : (stillRuns.get(rec.cur.lotKey)?.months ?? null);
  const q = f.q.trim().toLowerCase();
  const statusOf = planStatusOf(inp.lots);

  const issueKinds = new Map<string, Set<string>>();
  for (const issue of inp.checks) {
    const uid = issue.row.uid;
    let set = issueKinds.get(uid);
    if (set === undefined) issueKinds.set(uid, (set = new Set()));
    set.add(issue.kind);
  }
  const lotCurBucket = new Map<string, number>();
  for (const r of inp.curRows) if (!lotCurBucket.has(r.lotKey)) lotCurBucket.set(r.lotKey, r.bucketIndex);

  const records = new Map<string, DetailRecord>();
  const rows: ExportRow[] = [];
  let withStock = 0;
  let prevOnly = 0;
  const lotsWithStock = new Set<string>();
  let qtySum = 0;
  let prevSum = 0;
  let amountSum = 0;
  let contribSum = 0;

  for (const rec of buildRecords(inp, f.warehouses)) {
    const rep = rec.cur ?? rec.prev;
    if (rep === null) continue;
    const hit = rowKeyHits !== null && rec.rowKeys.some((k) => rowKeyHits.has(k));
    const prevBucket = rec.prev ? String(rec.prev.bucketIndex) : null;
    let curBucketIdx: number | null = rec.cur ? rec.cur.bucketIndex : null;
    if (curBucketIdx === null && rowView && lotCurBucket.has(rep.lotKey))
      curBucketIdx = lotCurBucket.get(rep.lotKey)!;
    const curBucket = curBucketIdx === null ? null : String(curBucketIdx);

    if (rec.cur === null) {
      if (!withPrev) continue;
      const prevSelected = prevBucket !== null && buckets.has(prevBucket);
      const keep =
        f.showPrevOnly ||
        hit ||
        (rowView && rec.pair.transferQty > 0) ||
        (buckets.size > 0 && basis !== "cur" && prevSelected);
      if (!keep) continue;
    }
    if (uidSet !== null && !rec.curLines.some((l) => uidSet.has(l.uid))) continue;
    if (rowKeyHits !== null && !hit) continue;
    if (rowView && warehouses.size > 0 && !warehouses.has(rep.warehouse)) continue;
    if (itemNames.size > 0 && !itemNames.has(rep.itemName)) continue;
    if (groups.size > 0 && !groups.has(rep.g1 ?? "")) continue;
    if (g2 !== null && !g2.has(rep.g2 ?? "")) continue;
    if (buckets.size > 0) {
      const inPrev = prevBucket !== null && buckets.has(prevBucket);
      const inCur = curBucket !== null && buckets.has(curBucket);
      const pass = basis === "prev" ? inPrev : basis === "both" ? inPrev || inCur : inCur;
      if (!pass) continue;
    }
    if (statuses.size > 0 && !statuses.has(statusOf(rep.lotKey) ?? NONE_ID)) continue;
    if (reasons.size > 0 && !reasons.has(reasonIdOf(inp.settings, inp.lots, rep.lotKey) ?? NONE_ID)) continue;
    if (withPrev && changes.size > 0) {
      const transfer = changes.has(TRANSFER_CHANGE) && rec.pair.transferQty > 0;
      if (!transfer && !changes.has(rec.pair.change)) continue;
    }
    if (issues.size > 0) {
      const pass =
        rec.cur !== null &&
        rec.curLines.some(
          (l) =>
            [...(issueKinds.get(l.uid) ?? [])].some((k) => issues.has(k)) ||
            (issues.has(EDITED_ISSUE) && inp.editState(l.uid) !== null),
        );
      if (!pass) continue;
    }
    if (minAge !== null && Number.isFinite(minAge)) {
      const age = rec.cur?.months ?? -1;
      if (age < minAge) continue;
    }
    if (minStill !== null && Number.isFinite(minStill) && (stillOf(rec) ?? -1) < minStill) continue;
    if (q !== "") {
      const hay = [rep.itemName, rep.lot, rep.itemCode ?? "", inp.lastMemo(rep.lotKey)];
      if (!hay.some((t) => t.toLowerCase().includes(q))) continue;
    }

    const row = buildDetailRow(rec.pair, {
      settings: inp.settings,
      sortedBuckets: inp.sortedBuckets,
      withPrev,
      status: statusOf(rep.lotKey),
      reasonName: reasonName(inp.settings.reasons, reasonIdOf(inp.settings, inp.lots, rep.lotKey), ""),
      memo: inp.lastMemo(rep.lotKey),
      editMark: rec.cur !== null && "uid" in rec.cur ? editMark(inp.editState(rec.cur.uid)) : "",
    });
    // The row builder hands out cells of its own, so they are filled in place.
    row.cells[NO_MOVEMENT_KEY] = stillOf(rec);
    if (!rowView) {
      const side = rec.cur !== null ? "cur" : "prev";
      const parts = (rec.pair as LotPair).byWarehouse
        .filter((w) => w[side] > EPS)
        .map((w) => `${w.warehouse} ${formatNumber(qtyInUnit(w[side], inp.unit), inp.decimals)}`);
      row.cells.warehouse = parts.join(" / ");
    }
    if (f.contrib !== null) {
      const values = f.contrib.values;
      const own = rec.rowKeys.filter((k) => typeof values[k] === "number");
      const sum = own.reduce((s, k) => s + values[k], 0);
      row.cells[CONTRIB_KEY] = own.length > 0 ? sum : null;
      contribSum += sum;
    }
    rows.push(row);
    records.set(rec.id, rec);

    if (rec.cur !== null) {
      withStock++;
      lotsWithStock.add(rec.cur.lotKey);
      qtySum += rec.cur.qty;
      if (typeof rec.cur.amount === "number") amountSum += rec.cur.amount;
    } else {
      prevOnly++;
    }
    if (rec.prev !== null) prevSum += rec.prev.qty;
  }

  let sorted = sortRowsByColumns(rows, sortColumns, new Set(inp.settings.detailSortDesc));
  if (f.contrib !== null) {
    const size = (r: ExportRow) => {
      const v = r.cells[CONTRIB_KEY];
      return typeof v === "number" ? Math.abs(v) : 0;
    };
    sorted = sorted
      .map((r, i) => ({ r, i }))
      .sort((a, b) => size(b.r) - size(a.r) || a.i - b.i)
      .map((x) => x.r);
  }

  const count = (n: number) => n.toLocaleString("ko-KR");
  const suffix = prevOnly > 0 ? ` · 전월에만 ${count(prevOnly)}${rowView ? "건" : "개"}` : "";
  const countText = !rowView
    ? `합계 (Lot ${count(withStock)}개${suffix})`
    : lotsWithStock.size !== withStock
      ? `합계 (${count(withStock)}건 · Lot ${count(lotsWithStock.size)}개${suffix})`
      : `합계 (${count(withStock)}건${suffix})`;
  const totalCells: ExportRow["cells"] = { qty: qtySum };
  if (displayed.length > 0) totalCells[displayed[0].key] = countText;
  if (displayed.some((c) => c.key === "amount")) totalCells.amount = amountSum;
  if (withPrev) {
    totalCells.prevQty = prevSum;
    totalCells.qtyDelta = qtySum - prevSum;
  }
  if (f.contrib !== null) totalCells[CONTRIB_KEY] = contribSum;

  const base = rowView ? "세부현황" : "세부현황_Lot별";
  return {
    table: {
      title: `${base}_${inp.curMonth ?? ""}`,
      columns: displayed,
      rows: sorted,
      total: { id: TOTAL_ROW_ID, cells: totalCells, className: "total" },
    },
    sortColumns,
    allColumns: columns,
    records,
    withPrev,
  };
}

function editMark(state: "added" | "modified" | null): string {
  return state === "added" ? "추가" : state === "modified" ? "수정" : "";
}

export interface SortChip {
  label: string;
  highlight: boolean;
}

/** The "정렬 순서:" guide above the table. */
export function sortGuide(sortColumns: ExportColumn[], desc: string[], withContrib: boolean): SortChip[] {
  const chips: SortChip[] = [];
  if (withContrib) chips.push({ label: "반영량 큰 순", highlight: true });
  const descSet = new Set(desc);
  for (const c of sortColumns.slice(0, withContrib ? 4 : 5)) {
    chips.push({ label: `${c.label} ${descSet.has(c.key) ? "↓" : "↑"}`, highlight: chips.length === 0 });
  }
  return chips;
}

export function headerMark(key: string, desc: string[]): string {
  if (key === CONTRIB_KEY) return " ⇅";
  return desc.includes(key) ? " ↓" : " ↑";
}

/** Clicking a header turns its direction and saves the shown order with it. */
export function toggleDirection(key: string, desc: string[]): string[] {
  return desc.includes(key) ? desc.filter((k) => k !== key) : [...desc, key];
}
