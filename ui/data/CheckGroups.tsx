import { useState, type ReactNode } from "react";
import type { DisplayUnit } from "../core";
import { formatNumber, qtyInUnit } from "../spreadsheet";
import { BLANK_ITEM_LABEL } from "../tables";
import { shownIssueNote, type ImportGroup, type IssueGroup } from "./checkModel";

type Tone = "none" | "warn" | "info";

/** A titled group that opens and closes; the action on the right never toggles it. */
function Collapsible(props: {
  openAtFirst: boolean;
  mark: string;
  tone: Tone;
  title: string;
  count: ReactNode;
  action?: ReactNode;
  children?: ReactNode;
  testId: string;
}) {
  const [open, setOpen] = useState(props.openAtFirst);
  const expandable = Boolean(props.children);
  const heading = (
    <>
      <span className={`check-mark ${props.tone}`}>{props.mark}</span>
      <b>{props.title}</b>
      <span className="muted">{props.count}</span>
    </>
  );
  return (
    <div className="check-group" data-testid={props.testId}>
      <div className="check-group-head">
        {expandable ? (
          <button
            type="button"
            className="check-group-toggle"
            aria-expanded={open}
            onClick={() => setOpen((o) => !o)}
          >
            <span className="check-arrow">{open ? "▾" : "▸"}</span>
            {heading}
          </button>
        ) : (
          <div className="check-group-toggle">
            <span className="check-arrow" />
            {heading}
          </div>
        )}
        {props.action}
      </div>
      {expandable && open && <div className="check-group-body">{props.children}</div>}
    </div>
  );
}

function ItemName({ name }: { name: string }) {
  return name.trim() === "" ? <span className="warn-text">{BLANK_ITEM_LABEL}</span> : <>{name}</>;
}

export function IssueGroupView({
  group,
  unit,
  decimals,
  onFix,
  onRow,
}: {
  group: IssueGroup;
  unit: DisplayUnit;
  decimals: number;
  onFix: () => void;
  onRow: (uid: string) => void;
}) {
  const n = group.issues.length;
  const tone: Tone = n === 0 ? "none" : group.info.level === "warn" ? "warn" : "info";
  const mark = n === 0 ? "없음" : group.info.level === "warn" ? "확인 필요" : "참고";
  let count = `${formatNumber(n, 0)}건`;
  if (n > 0) count += ` · 수량 ${formatNumber(qtyInUnit(group.qtySum, unit), decimals)}`;
  return (
    <Collapsible
      testId={`check-issue-${group.info.kind}`}
      openAtFirst={group.openAtFirst}
      mark={mark}
      tone={tone}
      title={group.info.label}
      count={count}
      action={
        n > 0 && (
          <button type="button" className="small" onClick={onFix}>
            세부 리스트에서 수정 →
          </button>
        )
      }
    >
      {n > 0 && (
        <>
          <p className="muted small">{group.info.description}</p>
          <table className="compact-table">
            <thead>
              <tr>
                <th>원본행</th>
                <th>품명</th>
                <th>창고</th>
                <th>Lot</th>
                <th>수량</th>
                <th>내용</th>
              </tr>
            </thead>
            <tbody>
              {group.shown.map((issue, i) => (
                <tr key={i} className="clickable" onClick={() => onRow(issue.row.uid)}>
                  <td className="num">{issue.row.src ?? "추가"}</td>
                  <td>
                    <ItemName name={issue.row.itemName} />
                  </td>
                  <td>{issue.row.warehouse}</td>
                  <td>{issue.row.lot}</td>
                  <td className="num">{formatNumber(qtyInUnit(issue.row.qty, unit), decimals)}</td>
                  <td>{shownIssueNote(issue, unit)}</td>
                </tr>
              ))}
            </tbody>
          </table>
          {group.rest > 0 && (
            <p className="muted small">외 {formatNumber(group.rest, 0)}건 (엑셀 내보내기에 전체 포함)</p>
          )}
        </>
      )}
    </Collapsible>
  );
}

export function ImportGroupView({
  group,
  decimals,
  onShow,
}: {
  group: ImportGroup;
  decimals: number;
  onShow: (uids: string[]) => void;
}) {
  return (
    <Collapsible
      testId={`check-import-${group.kind}`}
      openAtFirst={group.openAtFirst}
      mark={group.mark}
      tone={group.warn ? "warn" : "info"}
      title={group.label}
      count={`${formatNumber(group.count, 0)}건`}
      action={
        group.uids.length > 0 && (
          <button type="button" className="small" onClick={() => onShow(group.uids)}>
            세부 리스트에서 보기 →
          </button>
        )
      }
    >
      <table className="compact-table">
        <thead>
          <tr>
            <th>엑셀 행</th>
            <th>품명</th>
            <th>창고</th>
            <th>Lot</th>
            <th>원본 수량</th>
            <th>반영 수량</th>
            <th>내용</th>
          </tr>
        </thead>
        <tbody>
          {group.shown.map((issue, i) => (
            <tr key={i}>
              <td className="num">{issue.excelRow === 0 ? "-" : issue.excelRow}</td>
              <td>{issue.itemName}</td>
              <td>{issue.warehouse}</td>
              <td>{issue.lot}</td>
              <td>{issue.qtyRaw}</td>
              <td className="num">{issue.qty === null ? "" : formatNumber(issue.qty, decimals)}</td>
              <td>{issue.note}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </Collapsible>
  );
}
