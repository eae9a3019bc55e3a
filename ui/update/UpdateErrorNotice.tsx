import { useDownloadPage } from "./useDownloadPage";

export interface UpdateErrorNoticeProps {
  error: string;
  /** The user's saved update address; blank means the built-in one. */
  userUrl: string;
}

/** A failed check or installation, with the way around a company network: the download page. */
export function UpdateErrorNotice({ error, userUrl }: UpdateErrorNoticeProps) {
  const page = useDownloadPage(userUrl);
  return (
    <div className="settings-warn update-error" role="alert">
      <div>업데이트 실패: {error}</div>
      {page.address !== "" && (
        <div>
          회사 네트워크(프록시 등) 문제일 수 있습니다.{" "}
          <button type="button" className="link" onClick={page.open}>
            브라우저로 다운로드 페이지 열기
          </button>
          에서 설치 파일을 받아 실행해도 데이터는 유지됩니다.
        </div>
      )}
    </div>
  );
}
