import { monthLabel, type BulkBatch } from "../core";
import { formatNumber } from "../spreadsheet";

interface BulkBatchesProps {
  batches: readonly BulkBatch[];
  busy: boolean;
  onUndo: (batchId: string) => void;
}

/** Recent bulk inputs, newest first; only the newest can be undone so it never clashes with later ones. */
export function BulkBatches({ batches, busy, onUndo }: BulkBatchesProps) {
  if (batches.length === 0) return null;
  const newestFirst = [...batches].reverse();
  return (
    <section className="card">
      <h3 className="card-title">최근 일괄 입력</h3>
      <p className="muted">가장 최근 기록만 되돌릴 수 있습니다 (이후 변경과 겹치지 않도록).</p>
      <table className="bulk-table bulk-batches">
        <thead>
          <tr>
            <th>일시</th>
            <th>기준월</th>
            <th>건수</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {newestFirst.map((b, i) => (
            <tr key={b.id}>
              <td>{new Date(b.at).toLocaleString("ko-KR")}</td>
              <td>{b.month ? monthLabel(b.month) : "-"}</td>
              <td className="num">{formatNumber(b.count, 0)}</td>
              <td>
                {i === 0 && (
                  <button type="button" className="link" disabled={busy} onClick={() => onUndo(b.id)}>
                    되돌리기
                  </button>
                )}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}
