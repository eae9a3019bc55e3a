import { monthLabel } from "../core";
import { errorMessage } from "../storage";
import { useStore, type LotRow } from "../store";
import { bulkReasonToast, deleteQuestion } from "./detailActions";

export interface DetailActions {
  setLineStatus(lot: LotRow, status: string | null): void;
  setLineReason(lot: LotRow, reason: string | null): void;
  /** Asks first; resolves true once the lines are deleted. */
  deleteLines(uids: readonly string[]): Promise<boolean>;
  restoreLine(uid: string): void;
  bulkStatus(lots: readonly LotRow[], status: string | null): void;
  bulkReason(lots: readonly LotRow[], reason: string | null): void;
  /** Resolves true once the memo is saved. */
  bulkMemo(lots: readonly LotRow[], text: string): Promise<boolean>;
}

// The Lot store's own failure toast already told the user; the page only stays as it is.
const reported = () => undefined;

/** The detail list's writes with their confirmations and messages; n in a bulk toast counts selected records. */
export function useDetailActions(): DetailActions {
  const store = useStore();
  const { curMonth, settings, toast } = store;
  return {
    setLineStatus: (lot, status) => void store.setStatus([lot], status).catch(reported),
    setLineReason: (lot, reason) => void store.setReason([lot], reason).catch(reported),
    deleteLines: async (uids) => {
      if (curMonth === null || uids.length === 0) return false;
      if (!window.confirm(deleteQuestion(uids.length, monthLabel(curMonth)))) return false;
      try {
        await store.deleteRows(curMonth, uids);
        toast(`${uids.length}개 행을 삭제했습니다.`);
        return true;
      } catch (error) {
        toast(`삭제 실패: ${errorMessage(error)}`, "error");
        return false;
      }
    },
    restoreLine: (uid) => {
      if (curMonth === null) return;
      store.restoreRow(curMonth, uid).then(
        () => toast("복원했습니다."),
        (error: unknown) => toast(`복원 실패: ${errorMessage(error)}`, "error"),
      );
    },
    bulkStatus: (lots, status) =>
      void store
        .setStatus(lots, status)
        .then(() => toast(`${lots.length}건의 처리 계획을 변경했습니다.`), reported),
    bulkReason: (lots, reason) => {
      const name = reason === null ? null : (settings.reasons.find((r) => r.id === reason)?.name ?? reason);
      void store.setReason(lots, reason).then(() => toast(bulkReasonToast(lots.length, name)), reported);
    },
    bulkMemo: async (lots, text) => {
      try {
        await store.addMemo(lots, text);
        toast(`${lots.length}건에 메모를 추가했습니다.`);
        return true;
      } catch {
        return false;
      }
    },
  };
}
