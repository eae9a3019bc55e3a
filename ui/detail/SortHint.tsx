export interface SortHintProps {
  /** The header whose direction was just turned although it is not the first sort column. */
  label: string;
  onMoveFirst: () => void;
  onClose: () => void;
}

/**
 * Why a click on a header that is not first only flips its arrow: rows sort from the leftmost column.
 * Shown once, beside the sort guide.
 */
export function SortHint({ label, onMoveFirst, onClose }: SortHintProps) {
  return (
    <div className="sort-hint small" role="note">
      행은 맨 왼쪽 열부터 차례로 정렬되어, ‘{label}’ 열은 화살표 방향만 바뀌었습니다. 이 열로 먼저 정렬하려면
      제목을 맨 왼쪽으로 끌어 옮기거나 제목의 ⇤ 단추를 누르세요.{" "}
      <button type="button" className="link" onClick={onMoveFirst}>
        이 열로 먼저 정렬
      </button>{" "}
      <button type="button" className="link" onClick={onClose}>
        닫기
      </button>
    </div>
  );
}
