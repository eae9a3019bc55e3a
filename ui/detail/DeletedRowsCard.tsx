import { useState } from "react";
import type { StockRow } from "../core";
import { formatNumber } from "../spreadsheet";
import { BLANK_ITEM_LABEL } from "../tables";

interface Props {
  rows: readonly StockRow[];
  monthText: string;
  qtyScale: number;
  decimals: number;
  onRestore: (uid: string) => void;
}

/** The current month's deleted lines, collapsed until asked for; each can be brought back. */
export function DeletedRowsCard({ rows, monthText, qtyScale, decimals, onRestore }: Props) {
  const [open, setOpen] = useState(false);
  return (
    <section className="card deleted-rows" data-testid="deleted-rows">
      <div className="card-head">
        <div>
          <h3 className="card-title">삭제한 행 ({rows.length}건)</h3>
          <div className="muted card-sub">
            {monthText} 데이터에서 삭제한 행입니다. 복원하면 다시 집계에 포함됩니다.
          </div>
        </div>
        <button type="button" onClick={() => setOpen((o) => !o)}>
          {open ? "접기" : "펼치기"}
        </button>
      </div>
      {open && (
        <table className="plain-table compact">
          <thead>
            <tr>
              <th>원본행</th>
              <th>품명</th>
              <th>창고</th>
              <th>Lot</th>
              <th>수량</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {rows.map((r) => (
              <tr key={r.uid} className="gone">
                <td>{r.uid.startsWith("a") ? "추가" : (r.src ?? "")}</td>
                <td>{r.itemName === "" ? BLANK_ITEM_LABEL : r.itemName}</td>
                <td>{r.warehouse}</td>
                <td>{r.lot}</td>
                <td className="num">{formatNumber(r.qty * qtyScale, decimals)}</td>
                <td>
                  <button type="button" className="link" onClick={() => onRestore(r.uid)}>
                    복원
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
