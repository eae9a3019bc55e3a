import { useEffect, useState } from "react";
import { errorMessage, downloadPageUrl, parseBackup } from "../storage";
import { APP_VERSION } from "../shell";
import { useStore } from "../store";
import { koreanDateTime } from "./format";
import { readAutoBackup, type AutoBackup } from "./preUpdateBackup";
import { useUpdateFlow, useUpdateState } from "./UpdateContext";
import { UpdateErrorNotice } from "./UpdateErrorNotice";

const URL_PLACEHOLDER = "https://updates.example.com/kestrova/latest.json";
const PROXY_EXAMPLE = "http://proxy.example.com:8080";

/** The "프로그램 업데이트" card of the settings page. */
export function UpdateSettingsCard() {
  const store = useStore();
  const flow = useUpdateFlow();
  const state = useUpdateState();
  const { settings } = store;
  const desktop = flow.bridge.kind === "desktop";
  const [backup, setBackup] = useState<AutoBackup | null>(null);
  const [version, setVersion] = useState(APP_VERSION);
  const [builtInUrl, setBuiltInUrl] = useState("");
  const [urlField, setUrlField] = useState(settings.updateUrl);
  const [proxyField, setProxyField] = useState(settings.updateProxy);
  const [advanced, setAdvanced] = useState(false);

  useEffect(() => {
    let live = true;
    void readAutoBackup(flow.bridge).then((found) => live && setBackup(found));
    flow.bridge.appInfo().then(
      (info) => {
        if (!live) return;
        setVersion(info.version);
        setBuiltInUrl(info.defaultUpdateUrl.trim());
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [flow]);

  const effectiveUrl = urlField.trim() !== "" ? urlField.trim() : builtInUrl;
  const checking = state.phase === "checking";
  const busy = checking || state.phase === "downloading" || state.phase === "installing";
  const checkingRollback = checking && state.mode === "rollback";
  const fieldsChanged = urlField !== settings.updateUrl || proxyField !== settings.updateProxy;
  const backupTime = backup === null ? "" : koreanDateTime(backup.exportedAt);

  const save = (next: Partial<typeof settings>, done?: string) => {
    store.saveSettings({ ...store.settings, ...next }).then(
      () => done !== undefined && store.toast(done),
      () => undefined, // the store has shown the failure
    );
  };

  const restoreBackup = async () => {
    if (backup === null) return;
    const question = `업데이트 전 자동 백업(${backupTime})으로 모든 데이터를 되돌립니다.\n지금 데이터는 이 백업으로 바뀝니다. 계속할까요?`;
    if (!window.confirm(question)) return;
    try {
      await store.restore(parseBackup(backup.text));
      store.toast("자동 백업으로 복원했습니다.");
    } catch (error) {
      store.toast(`복원 실패: ${errorMessage(error)}`, "error");
    }
  };

  const openExternal = (url: string) => {
    flow.bridge.openExternal(url).catch((e: unknown) => store.toast(errorMessage(e), "error"));
  };

  return (
    <section className="card settings-card update-card">
      <div className="card-head">
        <div>
          <h3 className="card-title">프로그램 업데이트</h3>
          <div className="card-sub muted">현재 버전 v{version}</div>
        </div>
        <button
          type="button"
          className="primary"
          disabled={!desktop || checking || effectiveUrl === ""}
          onClick={() => void flow.checkForUpdate(effectiveUrl, proxyField, false, settings.skipVersion)}
        >
          {checking && !checkingRollback ? "확인 중…" : "업데이트 확인"}
        </button>
      </div>

      {!desktop && (
        <div className="update-notice">브라우저 미리보기에서는 업데이트 기능을 사용할 수 없습니다.</div>
      )}
      {state.phase === "none" && <div className="update-notice ok">최신 버전을 사용 중입니다.</div>}
      {state.phase === "available" && state.mode === "update" && state.info !== null && (
        <div className="update-notice ok">
          새 버전 v{state.info.version}이(가) 있습니다.{" "}
          <button type="button" className="link" onClick={flow.openUpdateDialog}>
            업데이트 진행
          </button>
        </div>
      )}
      {state.phase === "error" && !state.dialog && state.error !== null && (
        <UpdateErrorNotice error={state.error} userUrl={settings.updateUrl} />
      )}
      {settings.skipVersion !== null && (
        <div className="update-notice">
          v{settings.skipVersion} 업데이트 안내를 건너뛰는 중입니다 (그다음 새 버전이 나오면 다시 안내).{" "}
          <button type="button" className="link" onClick={() => save({ skipVersion: null })}>
            건너뛰기 해제
          </button>
        </div>
      )}

      <div className="update-row">
        <div>
          <b>이전 버전으로 되돌리기</b>
          <div className="muted">
            새 버전이 마음에 들지 않으면 바로 이전 버전으로 돌아갑니다. 직전에 데이터를 자동 백업합니다.
          </div>
        </div>
        <button
          type="button"
          disabled={!desktop || effectiveUrl === "" || busy}
          onClick={() => void flow.checkForRollback(effectiveUrl, proxyField)}
        >
          {checkingRollback ? "확인 중…" : "이전 버전 확인"}
        </button>
      </div>
      <div className="update-row">
        <div>
          <b>업데이트 전 자동 백업</b>
          <div className="muted" data-testid="auto-backup">
            {backup === null
              ? "아직 없음 (업데이트하거나 되돌릴 때 자동으로 만들어집니다)"
              : `${backupTime} · ${backup.note !== "" ? backup.note : "업데이트 직전 상태"}`}
          </div>
        </div>
        <button type="button" disabled={backup === null} onClick={() => void restoreBackup()}>
          이 백업으로 복원
        </button>
      </div>

      <label className="check">
        <input
          type="checkbox"
          checked={settings.autoCheckUpdate}
          onChange={(e) => save({ autoCheckUpdate: e.target.checked })}
        />
        프로그램 시작 시 새 버전 자동 확인
      </label>

      <div>
        <button type="button" className="link update-advanced-toggle" onClick={() => setAdvanced(!advanced)}>
          {advanced ? "▾" : "▸"} 고급 설정 (업데이트 서버 / 프록시)
        </button>
      </div>
      {advanced && (
        <div className="update-advanced">
          <label>
            업데이트 서버 주소 (비우면 기본값: {builtInUrl !== "" ? builtInUrl : "없음"})
            <input
              type="text"
              value={urlField}
              placeholder={URL_PLACEHOLDER}
              onChange={(e) => setUrlField(e.target.value)}
            />
          </label>
          <label>
            프록시 (회사에서 필요한 경우만, 예: {PROXY_EXAMPLE})
            <input type="text" value={proxyField} onChange={(e) => setProxyField(e.target.value)} />
          </label>
          <div className="update-advanced-actions">
            <button
              type="button"
              disabled={!fieldsChanged}
              onClick={() => {
                setUrlField(urlField.trim());
                setProxyField(proxyField.trim());
                save(
                  { updateUrl: urlField.trim(), updateProxy: proxyField.trim() },
                  "업데이트 설정을 저장했습니다.",
                );
              }}
            >
              저장
            </button>
            {effectiveUrl !== "" && (
              <button
                type="button"
                className="link"
                onClick={() => openExternal(downloadPageUrl(effectiveUrl))}
              >
                다운로드 페이지 열기
              </button>
            )}
          </div>
        </div>
      )}
    </section>
  );
}
