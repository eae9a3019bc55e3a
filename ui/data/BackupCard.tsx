import { useRef, useState } from "react";
import { errorMessage, checkBackupSize, parseBackup } from "../storage";
import { useStore } from "../store";
import { backupBytes, backupFileName, canBackup, restoreQuestion } from "./backupFile";

/** Reads a chosen file as text; through a FileReader where the platform's File lacks `text`. */
function readText(file: File): Promise<string> {
  if (typeof file.text === "function") return file.text();
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error("read failed"));
    reader.readAsText(file);
  });
}

/** The card that carries all data to another PC: one backup file out, one back in. */
export function BackupCard() {
  const store = useStore();
  const input = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);

  const save = async () => {
    setBusy(true);
    try {
      const bytes = backupBytes(store);
      const path = await store.bridge.saveFile(backupFileName(), bytes, "Kestrova 백업", "json");
      if (path) store.toast(`백업 파일을 저장했습니다: ${path}`, "ok");
    } catch (error) {
      store.toast(`백업 저장 실패: ${errorMessage(error)}`, "error");
    } finally {
      setBusy(false);
    }
  };

  const restore = async (file: File) => {
    setBusy(true);
    try {
      // A file far larger than any backup is refused before the window tries to hold it as one text.
      checkBackupSize(file.size);
      const data = parseBackup(await readText(file));
      if (!window.confirm(restoreQuestion(data))) return;
      await store.restore(data);
      store.toast("백업에서 복원했습니다.", "ok");
    } catch (error) {
      store.toast(`복원 실패: ${errorMessage(error)}`, "error");
    } finally {
      setBusy(false);
    }
  };

  const openFolder = () => {
    store.bridge.openDataDir().catch((error: unknown) => {
      store.toast(`데이터 폴더 열기 실패: ${errorMessage(error)}`, "error");
    });
  };

  return (
    <div className="card backup-card">
      <h3 className="card-title">백업 / 복원</h3>
      <p className="muted">모든 데이터는 이 PC에만 저장됩니다. PC 교체 시 백업 파일로 옮기세요.</p>
      <div className="backup-actions">
        <button
          type="button"
          className="primary"
          disabled={busy || !canBackup(store.index.length, store.lots.history.length)}
          onClick={() => void save()}
        >
          전체 백업 파일 저장
        </button>
        <button type="button" disabled={busy} onClick={() => input.current?.click()}>
          백업에서 복원
        </button>
        <button type="button" onClick={openFolder}>
          데이터 폴더 열기
        </button>
      </div>
      <input
        ref={input}
        type="file"
        accept=".json"
        data-testid="backup-file-input"
        style={{ display: "none" }}
        onChange={(e) => {
          const file = e.target.files?.[0];
          // Reset so that choosing the same file again restores it again.
          e.target.value = "";
          if (file) void restore(file);
        }}
      />
    </div>
  );
}
