import { useMemo } from "react";
import { monthLabel, warnCount } from "../core";
import { formatNumber } from "../spreadsheet";
import { EmptyState, TableCard, useTableActions } from "../tables";
import { useStoreFields } from "../store";
import { ImportGroupView, IssueGroupView } from "./CheckGroups";
import {
  checkExportTables,
  checkSummary,
  noReportOrigin,
  editLogTable,
  importGroups,
  issueGroups,
  sourceColumnsLine,
} from "./checkModel";
import { ReconciliationView } from "./ReconciliationView";

const OK_EDGE = "#16a34a";

function FigureCard(props: { title: string; value: string; sub: string; edge?: string; testId: string }) {
  return (
    <div
      className="card check-figure"
      data-testid={props.testId}
      style={props.edge === undefined ? undefined : { borderTop: `3px solid ${props.edge}` }}
    >
      <div className="muted">{props.title}</div>
      <div className="check-figure-value">{props.value}</div>
      <div className="muted small">{props.sub}</div>
    </div>
  );
}

/** The inspection report ("점검 보고") of the current month. */
export function CheckTab() {
  const store = useStoreFields(
    "curMonth",
    "rawSnapshots",
    "checks",
    "curSnap",
    "settings",
    "decimals",
    "unit",
    "openDetail",
  );
  const month = store.curMonth;
  const raw = month === null ? undefined : store.rawSnapshots[month];
  const actions = useTableActions();
  const warnings = useMemo(() => warnCount(store.checks), [store.checks]);
  const groups = useMemo(() => issueGroups(store.checks), [store.checks]);
  const report = raw?.importReport ?? null;
  const uploads = useMemo(() => (report === null ? [] : importGroups(report)), [report]);
  const editLog = useMemo(() => (raw === undefined ? null : editLogTable(raw)), [raw]);
  // The reconciliation compares the workbook with the kilograms of the rows as they are now.
  const currentTotal = useMemo(
    () => (store.curSnap?.rows ?? []).reduce((s, r) => s + r.qty, 0),
    [store.curSnap],
  );

  if (month === null || raw === undefined || editLog === null) {
    return <EmptyState message="점검할 월 데이터가 없습니다. [데이터 관리]에서 재고 파일을 업로드하세요." />;
  }
  const summary = checkSummary(raw, warnings);
  const count = (n: number, unit: string) => `${formatNumber(n, 0)}${unit}`;
  return (
    <div className="check-tab">
      <div className="toolbar check-toolbar">
        <span className="muted">
          {monthLabel(month)} · 기준일 {raw.baseDate} · 파일 {raw.fileName}
        </span>
        <button
          type="button"
          onClick={() =>
            void actions.exportTables(
              checkExportTables(raw, store.checks, currentTotal, store.unit),
              `점검보고_${month}`,
            )
          }
        >
          ⬇ 보고서 엑셀 내보내기
        </button>
      </div>
      <div className="check-figures">
        <FigureCard
          testId="check-imported"
          title="업로드 반영"
          value={count(summary.imported, "행")}
          sub={summary.importedSub}
        />
        <FigureCard
          testId="check-excluded"
          title="업로드 시 제외"
          value={count(summary.excluded, "행")}
          sub="합계행·수량 없음·0 이하"
          edge={summary.excluded > 0 ? "#f59e0b" : OK_EDGE}
        />
        <FigureCard
          testId="check-warnings"
          title="점검 필요 (현재)"
          value={count(summary.warnings, "건")}
          sub="수정하면 자동으로 사라집니다"
          edge={summary.warnings > 0 ? "#dc2626" : OK_EDGE}
        />
        <FigureCard
          testId="check-edits"
          title="직접 수정"
          value={count(summary.edits, "행")}
          sub={`수정·추가·삭제 (이력 ${formatNumber(summary.logEntries, 0)}건)`}
        />
      </div>

      <section className="card">
        <h3 className="card-title">① 수량 대사 (엑셀 ↔ 프로그램)</h3>
        <p className="muted card-sub">
          엑셀에서 수량 열을 SUM한 값과 프로그램 반영 수량이 왜 다른지 단계별로 보여줍니다.
        </p>
        {report === null && noReportOrigin(raw) === "sample" ? (
          <p className="notice">
            이 월은 샘플 데이터라 대사할 원본 파일이 없습니다. 실제 재고 파일을 [데이터 관리]에서 업로드하면
            단계별 대사를 확인할 수 있습니다.
          </p>
        ) : report === null ? (
          <p className="notice">
            이 월은 이전 버전(v1.0)에서 업로드되어 원본 대사 정보가 없습니다. 같은 파일을 [데이터 관리]에서
            다시 업로드하면 확인할 수 있습니다. (상태·메모는 유지됩니다)
          </p>
        ) : (
          <>
            <ReconciliationView
              report={report}
              decimals={store.settings.decimals}
              unitNote="kg (엑셀 원본 단위)"
              currentTotal={currentTotal}
            />
            <p className="muted small">{sourceColumnsLine(report)}</p>
          </>
        )}
      </section>

      <section className="card">
        <h3 className="card-title">② 점검 필요 항목 (현재 데이터 기준)</h3>
        <p className="muted card-sub">세부 리스트에서 수정·삭제하면 이 목록에서 자동으로 사라집니다.</p>
        {groups.map((g) => (
          <IssueGroupView
            key={`${month}-${g.info.kind}`}
            group={g}
            unit={store.unit}
            decimals={store.decimals}
            onFix={() => store.openDetail({ issue: g.info.kind })}
            onRow={(uid) => store.openDetail({ uids: [uid] })}
          />
        ))}
      </section>

      {report !== null && (
        <section className="card">
          <h3 className="card-title">③ 업로드할 때 처리한 내역</h3>
          <p className="muted card-sub">
            제외한 행은 엑셀 행 번호로 원본을 확인할 수 있습니다. 필요하면 세부 리스트에서 [＋ 행 추가]로
            넣으세요.
          </p>
          {uploads.length === 0 ? (
            <p className="notice">제외하거나 보정한 행 없이 모두 그대로 반영했습니다.</p>
          ) : (
            uploads.map((g) => (
              <ImportGroupView
                key={`${month}-${g.kind}`}
                group={g}
                decimals={store.decimals}
                onShow={(uids) => store.openDetail({ uids })}
              />
            ))
          )}
        </section>
      )}

      <TableCard
        title="④ 직접 수정 내역"
        subtitle="세부 리스트에서 추가·수정·삭제·복원한 기록입니다. (원본 업로드 값은 그대로 보관)"
        table={editLog}
        exportName={`직접수정내역_${month}`}
        decimals={store.decimals}
        maxHeight={400}
        emptyText="직접 수정한 내역이 없습니다."
      />
    </div>
  );
}
