import { Fragment, useState } from "react";
import { editCount, monthLabel, type SnapshotMeta } from "../core";
import { errorMessage } from "../storage";
import { formatNumber } from "../spreadsheet";
import { Pill } from "../tables";
import { useStore } from "../store";
import { BaseDateDialog, MoveMonthDialog } from "./MonthDialogs";
import { deleteQuestion, storedAtText } from "./monthActions";

// The file name takes what is left; the actions never wrap or clip.
const COLUMN_WIDTHS = ["210px", "110px", "auto", "70px", "120px", "80px", "200px", "290px"];

type OpenDialog = { kind: "move" | "baseDate"; meta: SnapshotMeta } | null;

/** The stored months, newest first, with the actions that correct a month without uploading it again. */
export function MonthList() {
  const store = useStore();
  const [dialog, setDialog] = useState<OpenDialog>(null);

  const remove = async (month: string) => {
    if (!window.confirm(deleteQuestion(month))) return;
    try {
      await store.deleteSnapshot(month);
      store.toast("삭제했습니다.", "ok");
    } catch (error) {
      store.toast(`삭제 실패: ${errorMessage(error)}`, "error");
    }
  };

  const actions = (meta: SnapshotMeta) => [
    { label: "조회", run: () => store.setCurMonth(meta.month) },
    {
      label: "점검 보고",
      run: () => {
        store.setCurMonth(meta.month);
        store.go("data", "check");
      },
    },
    { label: "월 변경", run: () => setDialog({ kind: "move", meta }) },
    { label: "기준일 변경", run: () => setDialog({ kind: "baseDate", meta }) },
    { label: "삭제", run: () => void remove(meta.month), danger: true },
  ];

  return (
    <div className="card month-list">
      <h3 className="card-title">등록된 월별 데이터 ({store.index.length}개월)</h3>
      <p className="muted">
        월마다 1개의 재고 데이터를 보관합니다. 잘못 넣은 월은 [월 변경]이나 [삭제]로 고치고, 행 단위 수정은
        세부 리스트에서 합니다.
      </p>
      <div className="dt-wrap">
        <table className="dt">
          <colgroup>
            {COLUMN_WIDTHS.map((width, i) => (
              <col key={i} style={{ width }} />
            ))}
          </colgroup>
          <thead>
            <tr>
              <th>기준월</th>
              <th>재고기간 기준일</th>
              <th>파일명</th>
              <th className="num">행 수</th>
              <th className="num">총 수량({store.unit})</th>
              <th className="num">직접 수정</th>
              <th>등록 일시</th>
              <th>작업</th>
            </tr>
          </thead>
          <tbody>
            {store.index.length === 0 && (
              <tr className="dt-empty">
                <td colSpan={8}>
                  등록된 데이터가 없습니다. 위에서 월을 고르고 재고 파일을 업로드하세요. 지난 달 파일도 올리면
                  전월 대비 비교가 가능합니다.
                </td>
              </tr>
            )}
            {store.index.map((meta) => {
              const raw = store.rawSnapshots[meta.month];
              const edits = raw ? editCount(raw) : 0;
              return (
                <tr
                  key={meta.month}
                  data-month={meta.month}
                  className={meta.month === store.curMonth ? "selected" : undefined}
                >
                  <td>
                    <b>{monthLabel(meta.month)}</b>
                    {meta.month === store.curMonth && <Pill name="조회 중" color="#1d4ed8" />}
                    {meta.month === store.cmpMonth && <Pill name="비교" color="#6b7280" />}
                  </td>
                  <td>{meta.baseDate}</td>
                  <td>{meta.fileName}</td>
                  <td className="num">{formatNumber(meta.rowCount, 0)}</td>
                  <td className="num">{formatNumber(meta.totalQty * store.qtyScale, store.decimals)}</td>
                  <td className="num">{edits > 0 ? `${edits}행` : "-"}</td>
                  <td>{storedAtText(meta.importedAt)}</td>
                  <td className="month-actions">
                    {actions(meta).map((a, i) => (
                      <Fragment key={a.label}>
                        {i > 0 && " · "}
                        <button
                          type="button"
                          className={"link" + (a.danger ? " danger" : "")}
                          onClick={a.run}
                        >
                          {a.label}
                        </button>
                      </Fragment>
                    ))}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      {dialog?.kind === "move" && <MoveMonthDialog meta={dialog.meta} onClose={() => setDialog(null)} />}
      {dialog?.kind === "baseDate" && <BaseDateDialog meta={dialog.meta} onClose={() => setDialog(null)} />}
    </div>
  );
}
