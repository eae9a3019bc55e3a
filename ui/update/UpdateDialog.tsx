import { useState } from "react";
import { Modal } from "../tables";
import { useStore } from "../store";
import type { UpdateInfo } from "../storage";
import { progressPercent, progressText } from "./format";
import { beforeInstallFor } from "./preUpdateBackup";
import { useUpdateFlow, useUpdateState } from "./UpdateContext";
import { UpdateErrorNotice } from "./UpdateErrorNotice";
import { isBusy } from "./updateState";
import { useDownloadPage } from "./useDownloadPage";

const SKIP_TIP = "다음 버전이 나올 때까지 자동 안내를 띄우지 않습니다 (설정에서 언제든 업데이트 가능)";

/** The offered release with its notes, the download progress and the install button; mounted once. */
export function UpdateDialog() {
  const state = useUpdateState();
  if (!state.dialog || state.info === null) return null;
  // Keyed by the offer, so the data are taken afresh whenever another release is shown.
  return <OpenDialog key={`${state.mode}:${state.info.version}`} info={state.info} />;
}

function OpenDialog({ info }: { info: UpdateInfo }) {
  const flow = useUpdateFlow();
  const state = useUpdateState();
  const store = useStore();
  // The automatic backup holds the settings as they were when the dialog was shown.
  const [shownSettings] = useState(store.settings);
  const busy = isBusy(state);
  const rollback = state.mode === "rollback";
  const downloadPage = useDownloadPage(store.settings.updateUrl);

  const close = () => {
    if (!busy) flow.closeUpdateDialog();
  };
  const install = () => {
    void flow.runInstall(beforeInstallFor(store, state.mode, info, shownSettings));
  };
  const skip = () => {
    flow.dismissOffer();
    store.saveSettings({ ...store.settings, skipVersion: info.version }).then(
      () =>
        store.toast(
          `v${info.version} 안내를 건너뜁니다. 설정 › 프로그램 업데이트에서 언제든 설치할 수 있습니다.`,
          "info",
        ),
      () => undefined, // the store has shown the failure
    );
  };

  const footer = (
    <div className="update-foot">
      {!rollback && (
        <button type="button" className="link" title={SKIP_TIP} disabled={busy} onClick={skip}>
          이 버전 건너뛰기
        </button>
      )}
      <span className="update-foot-gap" />
      <button type="button" disabled={busy} onClick={close}>
        {rollback ? "취소" : "나중에"}
      </button>
      {info.installable ? (
        <button type="button" className={rollback ? "danger" : "primary"} disabled={busy} onClick={install}>
          {rollback ? (busy ? "되돌리는 중…" : "되돌리기") : busy ? "업데이트 중…" : "지금 업데이트"}
        </button>
      ) : (
        <button
          type="button"
          className="primary"
          disabled={downloadPage.address === ""}
          onClick={downloadPage.open}
        >
          다운로드 페이지 열기
        </button>
      )}
    </div>
  );

  return (
    <Modal
      title={rollback ? `이전 버전 v${info.version}으로 되돌리기` : `새 버전 v${info.version}`}
      footer={footer}
      onClose={close}
    >
      <div className="update-dialog">
        <p>
          현재 버전 v{info.currentVersion} → <b>v{info.version}</b>
          {info.date !== null && info.date !== "" && (
            <span className="muted"> ({info.date.slice(0, 10)})</span>
          )}
        </p>
        {rollback && (
          <ul className="update-explain">
            <li>되돌리기 직전에 데이터(재고·처리 계획·메모·설정)를 자동 백업합니다.</li>
            <li>
              되돌린 뒤에는 v{info.currentVersion} 업데이트 안내를 띄우지 않습니다. 그다음 새 버전이 나오면
              다시 안내합니다.
            </li>
            <li>
              데이터는 그대로 유지됩니다. 문제가 있으면 설정 › 프로그램 업데이트의 ‘업데이트 전 자동 백업’으로
              복원할 수 있습니다.
            </li>
          </ul>
        )}
        {info.notes !== "" && (
          <>
            {rollback && <div className="muted">v{info.version} 변경 내용</div>}
            <pre className="update-notes">{info.notes}</pre>
          </>
        )}
        {info.installable ? (
          <p>
            {rollback ? "되돌린 뒤" : "업데이트 후"} 프로그램이 자동으로 다시 시작됩니다. 직전에 데이터를 자동
            백업하며, 데이터(재고·처리 계획·메모)는 그대로 유지됩니다.
          </p>
        ) : (
          <p className="settings-warn" data-testid="update-package-install">
            이 컴퓨터에는 프로그램이 시스템 패키지(.deb)로 설치되어 있어 프로그램 안에서 바꿀 수 없습니다.
            다운로드 페이지에서 v{info.version} .deb 파일을 받아 설치해 주세요. 데이터는 그대로 유지됩니다.
          </p>
        )}
        {busy && (
          <div className="update-progress" data-testid="update-progress">
            <div className="update-bar">
              <div className="update-bar-fill" style={{ width: `${progressPercent(state)}%` }} />
            </div>
            <div className="muted">{progressText(state)}</div>
          </div>
        )}
        {state.phase === "error" && state.error !== null && (
          <UpdateErrorNotice error={state.error} userUrl={store.settings.updateUrl} />
        )}
      </div>
    </Modal>
  );
}
