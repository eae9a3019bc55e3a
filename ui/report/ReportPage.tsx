import { useMemo, useState, type ReactNode } from "react";
import {
  NONE_ID,
  monthLabel,
  outlookAssumption,
  shortMonthLabel,
  stockOutlook,
  sortBuckets,
  type ReportConsumeBy,
  type ReportSettings,
} from "../core";
import { EmptyState, SegmentedControl, writeClipboardTable } from "../tables";
import { useStore, useStoreFields } from "../store";
import type { ExportTable } from "../spreadsheet";
import { CommentField } from "./CommentField";
import type { ReportImageModel } from "./imageLayout";
import { errorMessage, fileTimestamp } from "../storage";
import { writePlainText } from "./plainText";
import { monthProvision, provisionExportTable, provisionImageModel } from "./provision";
import { ProvisionCard } from "./ProvisionCard";
import { renderReportImage } from "./reportImage";
import { copyImageAction } from "../charts";
import { StandaloneTrend } from "../dashboard";
import { OutlookCard } from "./OutlookCard";
import { outlookExportTable, outlookHeader, outlookImageModel, outlookLines } from "./outlookTable";
import {
  commentKey,
  consumptionGroups,
  consumptionLines,
  reviewLines,
  scrapItems,
  scrapLines,
  type ConsumptionGroup,
} from "./reportLines";
import { approxQtyText, unitName } from "./reportNumbers";
import { longTermUsageTable, planGroupNames, planHistoryStart } from "./reportTables";
import { ReportTable } from "./ReportTable";
import { buildReportWorkbook } from "./reportWorkbook";
import { classReport, imageModel, shownTable, usageView, type ReportTableView } from "./reportView";

const SCRAP_TOP_OPTIONS = [0, 1, 2, 3, 5, 10];
const CONSUME_TOP_OPTIONS = [3, 5, 7, 10, 15];
const DECIMALS_OPTIONS = [0, 1, 2];
const CONSUME_BY_OPTIONS: { value: ReportConsumeBy; label: string }[] = [
  { value: "g1", label: "품목군1" },
  { value: "g2", label: "품목군2" },
  { value: "item", label: "품명" },
];

/** A drop-down of counts; a stored value outside the list (set elsewhere) stays selectable. */
function CountSelect(props: {
  value: number;
  options: number[];
  suffix: string;
  onChange: (n: number) => void;
}) {
  const options = props.options.includes(props.value)
    ? props.options
    : [...props.options, props.value].sort((a, b) => a - b);
  return (
    <select value={props.value} onChange={(e) => props.onChange(Number(e.target.value))}>
      {options.map((n) => (
        <option key={n} value={n}>
          {n}
          {props.suffix}
        </option>
      ))}
    </select>
  );
}

/** The report page ("보고 자료"): the two fixed tables of the monthly management report. */
export function ReportPage() {
  const curMonth = useStore((s) => s.curMonth);
  const hasMonth = useStore((s) => s.curSnap !== null);
  if (curMonth === null || !hasMonth)
    return <EmptyState message="보고할 월 데이터가 없습니다. [데이터 관리]에서 재고 파일을 올려 주세요." />;
  return <ReportContent curMonth={curMonth} />;
}

function ReportContent({ curMonth }: { curMonth: string }) {
  const store = useStoreFields(
    "curMonth",
    "curSnap",
    "curRows",
    "cmpRows",
    "lots",
    "reportNotes",
    "saveSettings",
    "bridge",
    "openDetail",
    "unit",
    "setReportNote",
    "go",
    "setPage",
    "settings",
    "cmpMonth",
    "statusOf",
    "statusAtCmp",
    "toast",
  );
  const { settings, cmpMonth, curRows, cmpRows, statusOf, statusAtCmp, toast } = store;
  const report = settings.report;
  const { unit, decimals } = report;
  const curM = shortMonthLabel(curMonth);
  const cmpM = shortMonthLabel(cmpMonth);

  const buckets = useMemo(() => sortBuckets(settings.buckets), [settings.buckets]);
  const plansAtCmp = useMemo(
    () => planHistoryStart(store.lots.history, cmpMonth).useAsOf,
    [store.lots.history, cmpMonth],
  );

  const planOfCmp = plansAtCmp ? statusAtCmp : statusOf;
  const { rows: classRows, view: classTable } = useMemo(
    () => classReport(curRows, cmpRows, buckets, settings.statuses, statusOf, planOfCmp, cmpM, curM),
    [curRows, cmpRows, buckets, settings.statuses, statusOf, planOfCmp, cmpM, curM],
  );
  const usageTable = useMemo(
    () => usageView(longTermUsageTable(curRows, cmpRows, buckets, cmpM, curM)),
    [curRows, cmpRows, buckets, cmpM, curM],
  );
  const scrap = useMemo(() => scrapItems(curRows, statusOf), [curRows, statusOf]);
  const provision = useMemo(
    () => monthProvision(store.curSnap, curRows, buckets),
    [store.curSnap, curRows, buckets],
  );
  const groups = useMemo(
    () => (cmpRows === null ? null : consumptionGroups(curRows, cmpRows, report.consumeBy)),
    [curRows, cmpRows, report.consumeBy],
  );

  const [duePlans, setDuePlans] = useState(false);
  const outlook = useMemo(
    () =>
      outlookLines(
        stockOutlook({
          rows: curRows,
          curMonth,
          baseDate: store.curSnap?.baseDate ?? "",
          buckets: settings.buckets,
          ageMethod: settings.ageMethod,
          duePlans: duePlans ? store.lots.meta : null,
        }),
        buckets,
        duePlans,
      ),
    [
      curRows,
      curMonth,
      store.curSnap,
      settings.buckets,
      settings.ageMethod,
      duePlans,
      store.lots.meta,
      buckets,
    ],
  );
  const outlookHead = outlookHeader(buckets, duePlans);
  const assumption = outlookAssumption(duePlans);

  const notes = store.reportNotes.notes[curMonth] ?? {};
  const commentOf = (g: ConsumptionGroup) => notes[commentKey(report.consumeBy, g.key)] ?? "";
  const shown = groups === null ? null : groups.slice(0, report.consumeTop);
  const scrapName = settings.statuses.find((s) => s.id === "scrap")?.name ?? "폐기";
  const scrapShown = scrapLines(scrap, report.scrapTop);
  const review = reviewLines(scrapName, scrapShown);
  const consumption = consumptionLines(shown, unit, commentOf);

  const saveReport = (patch: Partial<ReportSettings>) => {
    store.saveSettings({ ...settings, report: { ...settings.report, ...patch } }).catch(() => {
      // The store has shown the failure.
    });
  };

  const copyImage = (model: ReportImageModel, name: string) =>
    copyImageAction(
      () => renderReportImage(model),
      `${name}_${curMonth}`,
      (...args) => store.bridge.saveFile(...args),
      toast,
    );
  const print = () =>
    store.bridge.printPage().catch((error: unknown) => toast(`인쇄 실패: ${errorMessage(error)}`, "error"));
  const copyTable = (view: ReportTableView, name: string) =>
    copyShownTable(shownTable(view, name, unit, decimals), decimals);
  const copyShownTable = (table: ExportTable, tableDecimals: number) => {
    writeClipboardTable(table, tableDecimals).then(
      () => toast("표를 복사했습니다. 엑셀·워드에 Ctrl+V로 붙여넣으세요."),
      (error: unknown) => toast(`복사 실패: ${errorMessage(error)}`, "error"),
    );
  };
  const copyText = (lines: readonly string[]) => {
    writePlainText(lines.join("\n")).then(
      () => toast("문구를 복사했습니다."),
      (error: unknown) => toast(`복사 실패: ${errorMessage(error)}`, "error"),
    );
  };
  const saveWorkbook = async () => {
    try {
      const bytes = buildReportWorkbook({
        cmpM: cmpRows === null ? null : cmpM,
        curM,
        unit,
        decimals,
        useClass: classTable,
        reviewLines: review,
        usage: usageTable,
        consumptionLines: consumption,
        provision,
        outlook: outlookExportTable(outlook, outlookHead, unit),
      });
      const path = await store.bridge.saveFile(
        `장기재고_보고자료_${curMonth}_${fileTimestamp()}.xlsx`,
        bytes,
        "Excel 파일",
        "xlsx",
      );
      if (path !== null) toast("엑셀로 저장했습니다.");
    } catch (error) {
      toast(`저장 실패: ${errorMessage(error)}`, "error");
    }
  };

  const planNames = planGroupNames(classRows);
  const openGroup = (g: ConsumptionGroup) => {
    const approx = approxQtyText(g.qty, unit);
    const values: Record<string, number> = {};
    for (const [rowKey, kg] of Object.entries(g.rows)) if (Math.abs(kg) > 1e-9) values[rowKey] = kg;
    store.openDetail({
      rowKeys: Object.keys(g.rows),
      label: `보고 자료 · 주요 소진: ${g.label} ${approx}`,
      contrib: {
        label: "사용 반영량",
        note: `${cmpM}에 장기였던 Lot이 ${curM}까지 줄어든 양 · 창고만 옮긴 수량은 서로 상쇄되어 Lot 합계 = 실제 사용량(−)`,
        base: false,
        values,
      },
    });
  };
  const printHead = `${cmpMonth === null ? "" : `${monthLabel(cmpMonth)} → `}${monthLabel(curMonth)} · 단위 ${unitName(unit)}`;
  const fallbackCount = groups?.filter((g) => g.fallback).length ?? 0;

  return (
    <div className="report-page">
      <style>{`@page { @top-right { content: ${JSON.stringify(printHead)}; font-size: 10px; color: #6b7280; } }`}</style>
      <div className="print-only print-head">
        <b>원료 장기재고 보고</b> · {printHead}
      </div>
      <div className="toolbar report-toolbar">
        <span className="muted">
          {cmpMonth === null ? `기준 ${curM} (비교월 없음)` : `비교 ${cmpM} → 기준 ${curM}`}
          {" · 기간은 화면 위쪽 기준월·비교월 그대로 · 장기 구간만"}
        </span>
        <span className="report-toolbar-right">
          <span className="muted">단위</span>
          <SegmentedControl<ReportSettings["unit"]>
            options={[
              { value: "t", label: "톤" },
              { value: "kg", label: "kg" },
            ]}
            value={unit}
            onChange={(u) => saveReport({ unit: u })}
          />
          <label>
            소수{" "}
            <CountSelect
              value={decimals}
              options={DECIMALS_OPTIONS}
              suffix="자리"
              onChange={(n) => saveReport({ decimals: n })}
            />
          </label>
          <button type="button" onClick={() => void saveWorkbook()}>
            ⬇ 엑셀로 저장
          </button>
          <button type="button" onClick={() => void print()}>
            인쇄
          </button>
        </span>
      </div>
      {cmpMonth !== null && !plansAtCmp && (
        <p className="notice">
          {`※ ${cmpM}은 처리 계획 기록이 없는 달이라(프로그램 사용 전) ${cmpM}말 사용구분은 현재 처리 계획 기준으로 나눴습니다. 앞으로는 달마다 그때 계획으로 나뉩니다.`}
        </p>
      )}
      <div className="report-cards">
        <ReportCard
          view={classTable}
          onImage={() => copyImage(imageModel(classTable, review, unit, decimals), "사용구분별현황")}
          onTable={() => copyTable(classTable, "사용구분별현황")}
          table={
            <ReportTable
              view={classTable}
              unit={unit}
              decimals={decimals}
              rowLink={(_, i) => {
                const r = classRows[i];
                if (r.kind !== "row" || r.bucketIndex === null) return null;
                const bucket = String(r.bucketIndex);
                const status = r.planId ?? NONE_ID;
                return {
                  title: `${curM} ${r.bucket} · ${planNames[i]} Lot을 세부 리스트로`,
                  open: () => store.openDetail({ bucket, status }),
                };
              }}
            />
          }
        >
          <div className="report-lines">
            <div>▷ 검토 사항</div>
            <div>
              - {scrapName} 품목 <span className="muted">(이름 표시</span>{" "}
              <CountSelect
                value={report.scrapTop}
                options={SCRAP_TOP_OPTIONS}
                suffix="개"
                onChange={(n) => saveReport({ scrapTop: n })}
              />
              <span className="muted">, 나머지는 ‘외 N개 품목’ · 단위 KG)</span>
            </div>
            {scrapShown.map((line, i) => (
              <div key={i} className="report-indent">
                {line}
              </div>
            ))}
          </div>
          <div className="report-foot">
            <span className="muted">줄을 누르면 {curM} 해당 구간·처리 계획 Lot을 세부 리스트로</span>
            <button type="button" className="link" onClick={() => copyText(review)}>
              문구 복사
            </button>
          </div>
        </ReportCard>
        <ReportCard
          view={usageTable}
          onImage={() => copyImage(imageModel(usageTable, consumption, unit, decimals), "장기재고사용현황")}
          onTable={() => copyTable(usageTable, "장기재고사용현황")}
          table={<ReportTable view={usageTable} unit={unit} decimals={decimals} />}
        >
          {shown === null ? (
            <p className="muted">비교월을 선택하면 주요 소진 현황이 나옵니다.</p>
          ) : (
            <div className="report-lines">
              <div>
                ▷ 주요 소진 현황{" "}
                <span className="muted">
                  (장기였던 Lot이 실제로 줄어든 양 (창고 이동 제외) · 누르면 Lot별 근거 · 기준
                </span>{" "}
                <select
                  value={report.consumeBy}
                  onChange={(e) => saveReport({ consumeBy: e.target.value as ReportConsumeBy })}
                >
                  {CONSUME_BY_OPTIONS.map((o) => (
                    <option key={o.value} value={o.value}>
                      {o.label}
                    </option>
                  ))}
                </select>{" "}
                <span className="muted">상위</span>{" "}
                <CountSelect
                  value={report.consumeTop}
                  options={CONSUME_TOP_OPTIONS}
                  suffix="개"
                  onChange={(n) => saveReport({ consumeTop: n })}
                />
                <span className="muted">)</span>
              </div>
              {shown.length === 0 && <div>- 장기재고 소진 없음</div>}
              {shown.map((g) => {
                const key = commentKey(report.consumeBy, g.key);
                return (
                  <div key={key} className="report-group">
                    -{" "}
                    <button
                      type="button"
                      className="link"
                      title={`Lot ${g.lots}개 · ${cmpM}에 장기였던 Lot이 ${curM}까지 줄어든 양 — 누르면 Lot별 근거를 세부 리스트로`}
                      onClick={() => openGroup(g)}
                    >
                      {g.label} {approxQtyText(g.qty, unit)}
                    </button>
                    {g.fallback && <span className="muted"> (품목군 미지정 → 품명)</span>}{" "}
                    <CommentField
                      key={`${curMonth}|${key}`}
                      stored={notes[key] ?? ""}
                      save={(text) => store.setReportNote(curMonth, key, text)}
                    />
                  </div>
                );
              })}
              {report.consumeBy !== "item" && fallbackCount > 0 && (
                <div>
                  <span className="muted">품목군이 없는 품명 {fallbackCount}개는 품명으로 표시했습니다.</span>{" "}
                  <button type="button" className="link" onClick={() => store.go("data", "groups")}>
                    품목군 지정하기
                  </button>
                </div>
              )}
            </div>
          )}
          <div className="report-foot">
            <span className="muted">코멘트는 {curM} 보고에 저장되어 다음에 열어도 남습니다</span>
            {shown !== null && (
              <button type="button" className="link" onClick={() => copyText(consumption)}>
                문구 복사
              </button>
            )}
          </div>
        </ReportCard>
        <OutlookCard
          lines={outlook}
          header={outlookHead}
          unit={unit}
          decimals={decimals}
          duePlans={duePlans}
          assumption={assumption}
          onDuePlans={setDuePlans}
          onImage={() =>
            copyImage(outlookImageModel(outlook, outlookHead, unit, decimals, assumption), "장기재고전망")
          }
          onTable={() => copyShownTable(outlookExportTable(outlook, outlookHead, unit), decimals)}
        />
        <ProvisionCard
          lines={provision}
          onImage={() => provision && copyImage(provisionImageModel(provision), "장기재고충당금추정")}
          onTable={() => provision && copyShownTable(provisionExportTable(provision), 0)}
          onSettings={() => store.setPage("settings")}
        />
      </div>
      <StandaloneTrend />
    </div>
  );
}

function ReportCard(props: {
  view: ReportTableView;
  onImage: () => void;
  onTable: () => void;
  table: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className="card report-card">
      <div className="card-head">
        <h3 className="card-title">{props.view.title}</h3>
        <div className="card-actions">
          <button type="button" onClick={props.onImage}>
            이미지 복사
          </button>
          <button type="button" onClick={props.onTable}>
            표 복사
          </button>
        </div>
      </div>
      <div className="report-body">
        {props.table}
        {props.children}
      </div>
    </section>
  );
}
