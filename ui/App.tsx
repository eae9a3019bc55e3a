import { useEffect, useState } from "react";
import { getHostBridge, type HostBridge } from "./storage";

export function App({ bridge = getHostBridge() }: { bridge?: HostBridge }) {
  const [version, setVersion] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    bridge.appInfo().then(
      (info) => live && setVersion(info.version),
      (error: unknown) => live && setFailure(error instanceof Error ? error.message : String(error)),
    );
    return () => {
      live = false;
    };
  }, [bridge]);

  return (
    <main>
      <h1>원료 장기재고 관리</h1>
      <p>
        실행 환경: <span data-testid="bridge-kind">{bridge.kind}</span>
      </p>
      <p>
        버전: <span data-testid="app-version">{version ?? failure ?? "확인 중…"}</span>
      </p>
    </main>
  );
}
