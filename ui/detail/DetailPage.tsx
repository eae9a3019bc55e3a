import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import type { DetailView, EvaluatedRow, LotIssue } from "../core";
import {
  CHANGE_KINDS,
  CHANGE_LABELS,
  LOT_ISSUE_KINDS,
  NONE_ID,
  NO_REASON_FILTER_LABEL,
  bucketColor,
  compareKo,
  deletedRows,
  editStateOf,
  importedRow,
  monthLabel,
  sortBuckets,
} from "../core";
import { RowEditor } from "../data";
import { PAGES } from "../shell";
import {
  Chip,
  TOTAL_ROW_ID,
  moveKeyBefore,
  type ExportColumn,
  type ExportRow,
  GroupFilter,
  MultiSelectFilter,
  SegmentedControl,
  StatusFilter,
  TableCard,
  BLANK_ITEM_LABEL,
} from "../tables";
import { useStoreFields, type PageId } from "../store";
import { qtyInUnit } from "../spreadsheet";
import {
  CONTRIB_KEY,
  headerMark,
  listDetail,
  reasonIdOf,
  sortGuide,
  toggleDirection,
  type DetailInputs,
} from "./detailList";
import {
  EDITED_ISSUE,
  EMPTY_FILTERS,
  TRANSFER_CHANGE,
  applyPreset,
  changeFilterLabel,
  dropUidRestriction,
  hasAnyFilter,
  resetFilters,
  type BucketBasis,
  type DetailFilters,
} from "./detailPreset";
import { BulkBar } from "./BulkBar";
import { DeletedRowsCard } from "./DeletedRowsCard";
import { EditCell, ReasonCell, StatusCell } from "./DetailCells";
import {
  editedTooltip,
  issuesByUid,
  selectionTargets,
  totalLabelWidth,
  warningTagTitle,
} from "./detailActions";
import { particleRo } from "./koParticle";
import { LotDrawer, type LotTarget, NoMovementCell, NoMovementFilter } from "../lotPanel";
import { NO_MOVEMENT_KEY } from "../dashboard";
import { useDetailActions } from "./useDetailActions";
import { SortHint } from "./SortHint";
import { ColumnMenu } from "./ColumnMenu";
import { withColumnShown } from "./columnVisibility";

/** The columns that say which Lot a line is; those at the front stay in view as the list scrolls. */
const IDENTITY_KEYS = new Set(["itemCode", "itemName", "g1", "g2", "warehouse", "lot"]);
/**
 * Room in `em` beside their text for the cells drawn here: a drop-down's arrow and border, a bucket's
 * colour bar, the bold change label, the edit tags and buttons beside "추가" or "수정".
 */
const DRAWN_CELL_ROOM = new Map([
  ["status", 2],
  ["reason", 2],
  ["prevBucket", 0.7],
  ["bucket", 0.7],
  ["change", 0.6],
  ["edit", 4],
]);
const drawnCellRoom = (column: ExportColumn) => DRAWN_CELL_ROOM.get(column.key);

/** The hint about the sort order is said once per program run. */
let sortHintGiven = false;

const CHANGE_COLORS: Record<string, string> = {
  new: "#2563eb",
  gone: "#6b7280",
  moved: "#dc2626",
  up: "#16a34a",
  down: "#d97706",
  same: "#9ca3af",
  transfer: "#7c3aed",
};

/** The detail list ("세부 리스트"): every stock line or Lot, with comparison, filters and drill-downs. */
export function DetailPage() {
  const store = useStoreFields(
    "detailPreset",
    "curMonth",
    "cmpMonth",
    "toast",
    "lots",
    "statusOf",
    "rawSnapshots",
    "noMovement",
    "curRows",
    "cmpRows",
    "saveSettings",
    "curSnap",
    "decimals",
    "unit",
    "memoCount",
    "setPage",
    "settings",
    "checks",
    "lastMemo",
    "hasGroups",
  );
  const { settings } = store;
  const [f, setF] = useState<DetailFilters>(EMPTY_FILTERS);
  const [selection, setSelection] = useState<Set<string>>(new Set());
  const [target, setTarget] = useState<LotTarget | null>(null);
  // The line in the row editor: a uid, or null for a new line; the editor is closed while this is undefined.
  const [editing, setEditing] = useState<string | null | undefined>(undefined);
  const actions = useDetailActions();
  const patch = (p: Partial<DetailFilters>) => setF((old) => ({ ...old, ...p }));
  const sortedBuckets = useMemo(() => sortBuckets(settings.buckets), [settings.buckets]);
  const view: DetailView = settings.detailView === "lot" ? "lot" : "row";

  // A new nonce means a new drill-down request, also when the same figure is clicked twice.
  const preset = store.detailPreset;
  const appliedNonce = useRef<number | undefined>(undefined);
  useEffect(() => {
    if (preset === null || preset.nonce === appliedNonce.current) return;
    appliedNonce.current = preset.nonce;
    setF((old) => applyPreset(preset, old, { settings, sortedBuckets }));
    setSelection(new Set());
  }, [preset, settings, sortedBuckets]);

  // Row uids are positions within one month: a month change voids a uid restriction (see dropUidRestriction).
  const months = `${store.curMonth ?? ""}|${store.cmpMonth ?? ""}`;
  const [seenMonths, setSeenMonths] = useState(months);
  const [notice, setNotice] = useState<{ text: string; seq: number } | null>(null);
  const toasted = useRef(0);
  if (seenMonths !== months) {
    setSeenMonths(months);
    const dropped = dropUidRestriction(f);
    if (dropped.notice !== null) {
      setF(dropped.filters);
      setSelection(new Set());
      setNotice({ text: dropped.notice, seq: (notice?.seq ?? 0) + 1 });
    }
  }
  const toast = store.toast;
  useEffect(() => {
    if (notice === null || notice.seq === toasted.current) return;
    toasted.current = notice.seq;
    toast(notice.text, "info");
  }, [notice, toast]);

  const { curMonth, curRows, cmpRows, checks, lastMemo, unit, decimals, hasGroups, curSnap } = store;
  const lots = store.lots.meta;
  const curRaw = curMonth === null ? undefined : store.rawSnapshots[curMonth];
  const inputs: DetailInputs = useMemo(
    () => ({
      view,
      settings,
      sortedBuckets,
      curMonth,
      curRows,
      cmpRows,
      lots,
      checks,
      editState: (uid: string) => (curRaw ? editStateOf(curRaw, uid) : null),
      lastMemo,
      unit,
      decimals,
      hasGroups,
      snapHasItemCode: Boolean(curSnap?.hasItemCode),
      snapHasUnit: Boolean(curSnap?.hasUnit),
      snapHasAmount: Boolean(curSnap?.hasAmount),
      noMovement: store.noMovement,
    }),
    [
      view,
      settings,
      sortedBuckets,
      curMonth,
      curRows,
      cmpRows,
      lots,
      checks,
      curRaw,
      lastMemo,
      unit,
      decimals,
      hasGroups,
      curSnap,
      store.noMovement,
    ],
  );
  const listing = useMemo(() => listDetail(inputs, f), [inputs, f]);
  const withPrev = listing.withPrev;
  const targets = useMemo(
    () => selectionTargets(selection, view, curRows, cmpRows),
    [selection, view, curRows, cmpRows],
  );
  const lineIssues = useMemo(() => keptIssuesByUid(checks), [checks]);
  const deleted = useMemo(() => (curRaw ? deletedRows(curRaw) : []), [curRaw]);
  const canEditLines = view === "row" && curMonth !== null;
  const clearSelection = () => setSelection(new Set());

  const { names, warehouses } = useMemo(() => filterChoices(curRows, cmpRows), [curRows, cmpRows]);
  const bucketOptions = [
    ...sortedBuckets.map((b, i) => ({ value: String(i), label: b.name, color: b.color })),
    { value: "-1", label: "입고일 확인필요", color: bucketColor(sortedBuckets, -1) },
  ];
  const reasonOptions = [
    { value: NONE_ID, label: NO_REASON_FILTER_LABEL },
    ...settings.reasons.map((r) => ({ value: r.id, label: r.name })),
  ];
  const changeOptions = [
    ...[...CHANGE_KINDS, TRANSFER_CHANGE].map((k) => ({
      value: k,
      label: changeFilterLabel(k),
      color: CHANGE_COLORS[k],
    })),
  ];
  const issueOptions = [
    ...LOT_ISSUE_KINDS.map((k) => ({ value: k.kind, label: k.label })),
    { value: EDITED_ISSUE, label: "직접 수정/추가한 행" },
  ];

  const columnKeys = listing.allColumns.map((c) => c.key);
  const firstShownKey = listing.table.columns.find((c) => c.key !== CONTRIB_KEY)?.key;
  const saveHidden = (hidden: string[]) =>
    void store.saveSettings({ ...settings, detailHiddenColumns: hidden });
  const saveOrder = (order: string[], desc: string[]) =>
    void store.saveSettings({ ...settings, detailColumnOrder: order, detailSortDesc: desc });

  const onColumnDrop = (dragged: string, targetKey: string) => {
    if (dragged === CONTRIB_KEY || targetKey === CONTRIB_KEY) return;
    saveOrder(moveKeyBefore(columnKeys, dragged, targetKey), settings.detailSortDesc);
  };
  const [sortHint, setSortHint] = useState<ExportColumn | null>(null);
  const onHeaderClick = (column: ExportColumn) => {
    if (column.key === CONTRIB_KEY) return;
    saveOrder(columnKeys, toggleDirection(column.key, settings.detailSortDesc));
    if (!sortHintGiven && column.key !== firstShownKey) {
      sortHintGiven = true;
      setSortHint(column);
    }
  };
  const frozenColumns = (() => {
    const firstOther = listing.table.columns.findIndex((c) => !IDENTITY_KEYS.has(c.key));
    return firstOther === -1 ? listing.table.columns.length : firstOther;
  })();

  const monthText = store.curMonth ? monthLabel(store.curMonth) : "";
  const base = store.curSnap?.baseDate ?? "";
  const subtitle =
    view === "row"
      ? `${monthText} 기준일 ${base} · 처리 계획·사유는 ▼에서 바로 선택 · 행 클릭: 메모/이력 · ✎ 수정 · 🗑 삭제 · 열 제목을 끌어서 순서를 바꾸면 그 순서로 정렬됩니다`
      : `${monthText} 기준일 ${base} · 같은 품명·Lot은 창고를 합산해 한 줄 · 처리 계획·사유는 ▼에서 바로 선택 · 행 클릭: 메모/이력 · 행 추가·수정·삭제는 [창고별] 보기에서`;
  const cmpLabel = store.cmpMonth ? monthLabel(store.cmpMonth) : "전월";
  const chips = sortGuide(listing.sortColumns, settings.detailSortDesc, f.contrib !== null);

  const renderCell = (row: ExportRow, column: ExportColumn): ReactNode | undefined => {
    if (row.id === TOTAL_ROW_ID) return renderTotalCell(row, column);
    const rec = listing.records.get(row.id);
    const v = row.cells[column.key];
    const rep = rec?.cur ?? rec?.prev;
    switch (column.key) {
      case "status":
        if (!rep) return undefined;
        return (
          <StatusCell
            statuses={settings.statuses}
            value={store.statusOf(rep.lotKey)}
            onChange={(s) => actions.setLineStatus(rep, s)}
          />
        );
      case "reason":
        if (!rep) return undefined;
        return (
          <ReasonCell
            reasons={settings.reasons}
            value={reasonIdOf(settings, lots, rep.lotKey)}
            onChange={(r) => actions.setLineReason(rep, r)}
          />
        );
      case "edit": {
        const line = rec?.cur;
        if (!canEditLines || !line || !("uid" in line)) return "";
        const state = curRaw ? editStateOf(curRaw, line.uid) : null;
        const imported = state === "modified" && curRaw ? importedRow(curRaw, line.uid) : null;
        return (
          <EditCell
            state={state}
            editedTitle={imported ? editedTooltip(imported, decimals, unit) : null}
            warningTitle={warningTagTitle(lineIssues.get(line.uid))}
            onEdit={() => setEditing(line.uid)}
            onDelete={() => void actions.deleteLines([line.uid]).then((done) => done && clearSelection())}
          />
        );
      }
      case "itemName":
        return v === "" ? <span className="warn-text">{BLANK_ITEM_LABEL}</span> : undefined;
      case "bucket":
      case "prevBucket": {
        const side = column.key === "bucket" ? rec?.cur : rec?.prev;
        if (!side || v === "") return "";
        return (
          <span
            style={{
              borderLeft: `3px solid ${bucketColor(sortedBuckets, side.bucketIndex)}`,
              paddingLeft: 4,
            }}
          >
            {v}
          </span>
        );
      }
      case "change": {
        if (!rec) return undefined;
        const kind = rec.pair.change;
        const transfer = rec.pair.transferQty;
        return (
          <span>
            <span
              style={{
                color: CHANGE_COLORS[kind],
                fontWeight: kind === "moved" || kind === "new" ? 700 : 400,
              }}
            >
              {CHANGE_LABELS[kind]}
            </span>
            {transfer > 0 && (
              <span
                className="tag"
                style={{ color: CHANGE_COLORS.transfer, marginLeft: 4 }}
                title={`같은 품명·Lot이 창고 간 이동 (이동량 ${qtyInUnit(transfer, store.unit).toLocaleString("ko-KR", { maximumFractionDigits: store.decimals })} ${store.unit}) — 품명·Lot 기준으로는 신규·소진이 아님`}
              >
                창고이동
              </span>
            )}
          </span>
        );
      }
      case "memo": {
        const lotKey = (rec?.cur ?? rec?.prev)?.lotKey ?? "";
        const count = store.memoCount(lotKey);
        if (v === "" || v === undefined) return <span className="muted">＋ 메모</span>;
        return (
          <span
            title={String(v)}
            style={{ whiteSpace: "nowrap", overflow: "hidden", textOverflow: "ellipsis" }}
          >
            {count > 1 && <span className="badge">{count}</span>} {String(v)}
          </span>
        );
      }
      case "received":
        return v === "확인필요" ? <span className="warn-text">확인필요</span> : undefined;
      case NO_MOVEMENT_KEY:
        return <NoMovementCell runs={store.noMovement} line={rec?.cur ?? null} />;
      default:
        return undefined;
    }
  };

  // The count text may run on over the columns without a total instead of being cut off in the first one.
  const renderTotalCell = (row: ExportRow, column: ExportColumn): ReactNode | undefined => {
    const columns = listing.table.columns;
    if (column.key !== columns[0]?.key) return undefined;
    return (
      <span className="total-label" style={{ maxWidth: totalLabelWidth(columns, row.cells) }}>
        {row.cells[column.key]}
      </span>
    );
  };

  const info = f.info;
  const fromLabel = info?.from ? (PAGES.find((p) => p.id === info.from)?.label ?? info.from) : null;

  return (
    <div className="detail-page">
      <div className="toolbar" style={{ display: "flex", gap: 8, flexWrap: "wrap", alignItems: "center" }}>
        <input
          type="search"
          style={{ minWidth: 240 }}
          placeholder="품명 / 품번 / Lot / 메모 검색"
          value={f.q}
          onChange={(e) => patch({ q: e.target.value })}
        />
        <GroupFilter value={f.groups} onChange={(v) => patch({ groups: v })} />
        <MultiSelectFilter
          label="품명"
          options={names.map((n) => ({ value: n, label: n === "" ? BLANK_ITEM_LABEL : n }))}
          value={f.itemNames}
          onChange={(v) => patch({ itemNames: v })}
        />
        <MultiSelectFilter
          label="창고"
          options={warehouses.map((w) => ({ value: w, label: w }))}
          value={f.warehouses}
          onChange={(v) => patch({ warehouses: v })}
        />
        <MultiSelectFilter
          label="구간"
          options={bucketOptions}
          value={f.buckets}
          onChange={(v) => patch({ buckets: v })}
        />
        {f.buckets.length > 0 && withPrev && (
          <span title="구간을 당월 기준으로 거를지, 전월 기준으로 거를지">
            구간 기준{" "}
            <SegmentedControl<BucketBasis>
              options={[
                { value: "cur", label: "당월" },
                { value: "prev", label: "전월" },
                { value: "both", label: "둘 중 하나" },
              ]}
              value={f.basis}
              onChange={(v) => patch({ basis: v })}
            />
          </span>
        )}
        <StatusFilter value={f.statuses} onChange={(v) => patch({ statuses: v })} />
        <MultiSelectFilter
          label="사유"
          options={reasonOptions}
          value={f.reasons}
          onChange={(v) => patch({ reasons: v })}
        />
        {withPrev && (
          <MultiSelectFilter
            label="변동"
            options={changeOptions}
            value={f.changes}
            onChange={(v) => patch({ changes: v })}
          />
        )}
        <MultiSelectFilter
          label="점검"
          options={issueOptions}
          value={f.issues}
          onChange={(v) => patch({ issues: v })}
        />
        <label>
          재고기간{" "}
          <input
            type="number"
            min={0}
            placeholder="0"
            style={{ width: 56 }}
            value={f.minAge}
            onChange={(e) => patch({ minAge: e.target.value })}
          />{" "}
          개월 이상
        </label>
        <NoMovementFilter
          value={f.minStill}
          loading={store.noMovement === null}
          onChange={(minStill) => patch({ minStill })}
        />
        <button
          type="button"
          className="link"
          disabled={!hasAnyFilter(f)}
          title="모든 필터를 지우고 전체 행을 표시합니다"
          onClick={() => setF(resetFilters(f))}
        >
          필터 초기화
        </button>
      </div>

      {info !== null && (
        <div className="info-bar" role="note" data-testid="detail-info">
          <div>
            📍 {fromLabel !== null ? `${fromLabel}에서 이동` : "바로가기"}
            {info.label ? ` · ${info.label}` : ""}
            {info.conditions.length > 0 ? ` · 조건: ${info.conditions.join(" · ")}` : ""}{" "}
            <span className="muted">(원래 화면의 필터는 그대로 유지됩니다)</span>{" "}
            {info.from && fromLabel !== null && (
              <button type="button" className="link" onClick={() => store.setPage(info.from as PageId)}>
                ← {fromLabel}
                {particleRo(fromLabel)} 돌아가기
              </button>
            )}{" "}
            <button
              type="button"
              className="link"
              title="안내 숨기기 (필터는 유지)"
              onClick={() => patch({ info: null })}
            >
              ✕
            </button>
          </div>
          {info.note && <div>ℹ️ {info.note} · 합계 행의 반영량 = 누른 숫자</div>}
        </div>
      )}

      <div className="toolbar" style={{ display: "flex", gap: 12, flexWrap: "wrap", alignItems: "center" }}>
        {store.cmpRows !== null && (
          <label>
            <input
              type="checkbox"
              checked={f.showCmp}
              onChange={(e) => patch({ showCmp: e.target.checked })}
            />{" "}
            전월 비교 열 ({cmpLabel})
          </label>
        )}
        {withPrev && (
          <label title="끄면 당월에 있는 Lot만 보여 전월 수량 합계가 전월 전체보다 작아집니다">
            <input
              type="checkbox"
              checked={f.showPrevOnly}
              onChange={(e) => patch({ showPrevOnly: e.target.checked })}
            />{" "}
            전월에만 있던 Lot(소진) 표시{" "}
            <span className="muted">
              {f.showPrevOnly ? "· 전월 합계 = 전월 전체" : "· 끄면 전월 합계가 전월 전체보다 작음"}
            </span>
          </label>
        )}
        {f.rowKeys !== null && (
          <span className="pill">
            {f.contrib !== null
              ? `반영량 대상 ${f.rowKeys.length}개 행만 표시`
              : `지정한 ${f.rowKeys.length}개 행만 표시`}{" "}
            <button type="button" className="link" onClick={() => patch({ rowKeys: null, contrib: null })}>
              해제
            </button>
          </span>
        )}
        {f.uids !== null && (
          <span className="pill">
            선택된 {f.uids.length}개 행만 표시{" "}
            <button type="button" className="link" onClick={() => patch({ uids: null })}>
              해제
            </button>
          </span>
        )}
      </div>

      {selection.size > 0 && (
        <BulkBar
          count={selection.size}
          lots={targets.lots}
          deletable={view === "row" ? targets.uids : null}
          actions={actions}
          onDeleted={clearSelection}
          onClear={clearSelection}
        />
      )}

      {f.buckets.length > 0 && withPrev && (
        <p className="muted small" data-testid="basis-note">
          {f.basis === "prev"
            ? `구간 기준: 전월 — ${cmpLabel}에 이 구간에 있던 Lot (그 뒤 소진된 Lot 포함) · 전월 수량 합계 = 재고 현황·대시보드의 전월 값`
            : f.basis === "both"
              ? "구간 기준: 둘 중 하나 — 전월 또는 당월에 이 구간에 있던 Lot"
              : `구간 기준: 당월 — 지금 이 구간에 있는 Lot · 전월 수량은 그 Lot들의 ${cmpLabel} 수량이라 재고 현황의 '전월'(그때 이 구간에 있던 재고)과 다를 수 있음 → 같게 보려면 [전월]`}
        </p>
      )}

      <TableCard
        title={view === "row" ? "품목별 세부현황" : "품명·Lot별 세부현황 (창고 합산)"}
        subtitle={subtitle}
        table={listing.table}
        exportName={view === "row" ? "세부현황" : "세부현황_Lot별"}
        decimals={store.decimals}
        selectable
        selected={selection}
        onSelectionChange={setSelection}
        onRowClick={(row) => {
          const rec = listing.records.get(row.id);
          const rep = rec?.cur ?? rec?.prev;
          if (rep) setTarget({ itemName: rep.itemName, lot: rep.lot });
        }}
        isCellClickable={() => false}
        onHeaderClick={onHeaderClick}
        headerMark={(c) => headerMark(c.key, settings.detailSortDesc)}
        headerTitle={() => "끌어서 순서 변경 (왼쪽 열부터 정렬) · 클릭: 오름/내림차순 · ⇤: 이 열로 먼저 정렬"}
        onColumnDrop={onColumnDrop}
        frozenColumns={frozenColumns}
        drawnCellRoom={drawnCellRoom}
        renderCell={renderCell}
        controls={
          <>
            <SegmentedControl<DetailView>
              options={[
                { value: "row", label: "창고별" },
                { value: "lot", label: "품명·Lot별" },
              ]}
              value={view}
              onChange={(v) => {
                setSelection(new Set());
                void store.saveSettings({ ...settings, detailView: v });
              }}
            />
            <ColumnMenu
              columns={listing.allColumns}
              hidden={settings.detailHiddenColumns}
              onToggle={(key, shown) => saveHidden(withColumnShown(settings.detailHiddenColumns, key, shown))}
              onShowAll={() => saveHidden([])}
            />
            {canEditLines && (
              <button type="button" onClick={() => setEditing(null)}>
                ＋ 행 추가
              </button>
            )}
          </>
        }
        above={
          <div className="sort-guide small" data-testid="sort-guide">
            정렬 순서:{" "}
            {chips.map((c, i) => (
              <Chip key={i} active={c.highlight}>
                {c.label}
              </Chip>
            ))}{" "}
            …
            {(settings.detailColumnOrder.length > 0 || settings.detailSortDesc.length > 0) && (
              <>
                {" "}
                <button type="button" className="link" onClick={() => saveOrder([], [])}>
                  기본 순서로
                </button>
              </>
            )}
            {sortHint !== null && (
              <SortHint
                label={sortHint.label}
                onMoveFirst={() => {
                  if (firstShownKey !== undefined) onColumnDrop(sortHint.key, firstShownKey);
                  setSortHint(null);
                }}
                onClose={() => setSortHint(null)}
              />
            )}
          </div>
        }
      />
      {curMonth !== null && deleted.length > 0 && (
        <DeletedRowsCard
          rows={deleted}
          monthText={monthText}
          unit={unit}
          decimals={decimals}
          onRestore={actions.restoreLine}
        />
      )}
      {target !== null && <LotDrawer target={target} onClose={() => setTarget(null)} />}
      {editing !== undefined && curMonth !== null && (
        <RowEditor month={curMonth} uid={editing} onClose={() => setEditing(undefined)} />
      )}
    </div>
  );
}

// The store keeps each month's rows and issues while the month stays evaluated, so what is worked out
// from them is kept with them: switching back to a month finds its filter choices and issue index.
const keptChoices = new WeakMap<
  readonly EvaluatedRow[],
  { cmpRows: readonly EvaluatedRow[] | null; names: string[]; warehouses: string[] }
>();
const keptIssues = new WeakMap<readonly LotIssue[], Map<string, LotIssue[]>>();

/** The item names and warehouses of both months, for the filters. */
function filterChoices(
  curRows: readonly EvaluatedRow[],
  cmpRows: readonly EvaluatedRow[] | null,
): { names: string[]; warehouses: string[] } {
  const kept = keptChoices.get(curRows);
  if (kept !== undefined && kept.cmpRows === cmpRows) return kept;
  const names = new Set<string>();
  const warehouses = new Set<string>();
  for (const rows of [curRows, cmpRows ?? []])
    for (const r of rows) {
      names.add(r.itemName);
      warehouses.add(r.warehouse);
    }
  const choices = { cmpRows, names: [...names].sort(compareKo), warehouses: [...warehouses].sort(compareKo) };
  keptChoices.set(curRows, choices);
  return choices;
}

function keptIssuesByUid(checks: readonly LotIssue[]): Map<string, LotIssue[]> {
  let byUid = keptIssues.get(checks);
  if (byUid === undefined) keptIssues.set(checks, (byUid = issuesByUid(checks)));
  return byUid;
}
