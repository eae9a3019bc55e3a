import { useUpdateFlow, useUpdateState } from "./UpdateContext";

/** The quiet notice of a new version above every page. */
export function UpdateBanner() {
  const flow = useUpdateFlow();
  const state = useUpdateState();
  if (state.phase !== "available" || state.info === null || state.dialog || state.mode !== "update")
    return null;
  return (
    <div className="update-banner" role="status">
      <span>
        🔔 새 버전 <b>v{state.info.version}</b>이(가) 있습니다.
      </span>
      <button type="button" onClick={flow.openUpdateDialog}>
        업데이트 보기
      </button>
    </div>
  );
}
