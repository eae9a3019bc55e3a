import { useEffect, useMemo, useState } from "react";
import { errorMessage } from "../storage";
import { useStore } from "../store";
import { UpdateSettingsCard } from "../update";
import {
  bucketCheck,
  draftFrom,
  isChanged,
  lotCounts,
  mergeDraft,
  provisionCheck,
  ratioCheck,
  saveProblem,
  SETTINGS_SAVED,
  type SettingsDraft,
} from "./settingsModel";
import { NoMovementCard } from "./NoMovementCard";
import { BucketCard, ReasonCard, StatusCard, type DraftCardProps } from "./SettingsTables";

/** The settings page: a working copy of the vocabulary, saved as one, and the settings that apply at once. */
export function SettingsPage() {
  const store = useStore();
  const [draft, setDraft] = useState<SettingsDraft>(() => draftFrom(store.settings));
  const change = (patch: Partial<SettingsDraft>) => setDraft((d) => ({ ...d, ...patch }));
  const counts = useMemo(() => lotCounts(store.lots.meta), [store.lots]);
  const changed = isChanged(draft, store.settings);
  const savable =
    changed &&
    bucketCheck(draft.buckets) === null &&
    provisionCheck(draft.buckets) === null &&
    ratioCheck(draft.ratioText) === null;

  const save = async () => {
    if (bucketCheck(draft.buckets) !== null) return;
    const problem = saveProblem(draft);
    if (problem !== null) {
      store.toast(problem, "error");
      return;
    }
    const merged = mergeDraft(store.settings, draft);
    setDraft(draftFrom(merged));
    try {
      await store.saveSettings(merged);
      store.toast(SETTINGS_SAVED);
    } catch {
      // The store has shown the failure.
    }
  };

  return (
    <div className="settings-page">
      <div className="settings-savebar">
        <span className="muted">{changed ? "변경사항이 있습니다." : "저장된 설정입니다."}</span>
        <button type="button" disabled={!changed} onClick={() => setDraft(draftFrom(store.settings))}>
          되돌리기
        </button>
        <button type="button" className="primary" disabled={!savable} onClick={() => void save()}>
          설정 저장
        </button>
      </div>
      <BucketCard draft={draft} change={change} />
      <AgeMethodCard draft={draft} change={change} />
      <StatusCard draft={draft} change={change} counts={counts.status} />
      <ReasonCard draft={draft} change={change} counts={counts.reason} />
      <RatioCard draft={draft} change={change} />
      <NoMovementCard draft={draft} change={change} />
      <NumberCard draft={draft} change={change} />
      <UpdateSettingsCard />
      <DataCard />
    </div>
  );
}

function AgeMethodCard({ draft, change }: DraftCardProps) {
  return (
    <section className="card settings-card">
      <h3 className="card-title">재고 월수 계산 방식</h3>
      <label className="settings-radio">
        <input
          type="radio"
          name="ageMethod"
          checked={draft.ageMethod === "fullMonth"}
          onChange={() => change({ ageMethod: "fullMonth" })}
        />
        <span>
          <b>경과 개월 (일자 기준, 기본)</b> — 입고일로부터 꽉 찬 개월 수. 예) Lot 260525003, 기준일
          2026-11-03 → <b>5개월</b>
        </span>
      </label>
      <label className="settings-radio">
        <input
          type="radio"
          name="ageMethod"
          checked={draft.ageMethod === "calendarMonth"}
          onChange={() => change({ ageMethod: "calendarMonth" })}
        />
        <span>
          <b>연월 차이</b> — 일자는 무시하고 연·월 차이만 계산. 예) 2026년 5월 → 2026년 11월 = <b>6개월</b>
        </span>
      </label>
    </section>
  );
}

function RatioCard({ draft, change }: DraftCardProps) {
  const error = ratioCheck(draft.ratioText);
  return (
    <section className="card settings-card">
      <h3 className="card-title">장기재고 비율 목표 (관리지표)</h3>
      <div className="card-sub muted">
        장기재고 비율(장기재고 수량 ÷ 전체 수량)은 목표가 없어도 대시보드에 항상 표시됩니다. 목표를 넣으면
        달성/미달 표시와 추이 그래프의 목표선이 함께 나옵니다.
      </div>
      <div className="settings-line">
        <label htmlFor="settings-target-ratio">목표: 장기재고 비율</label>
        <input
          id="settings-target-ratio"
          type="number"
          min={0}
          max={100}
          step={0.1}
          placeholder="없음"
          value={draft.ratioText}
          onChange={(e) => change({ ratioText: e.target.value })}
        />
        <span>% 이하</span>
        {draft.ratioText !== "" && (
          <button type="button" className="link" onClick={() => change({ ratioText: "" })}>
            목표 없음으로
          </button>
        )}
      </div>
      {error !== null && (
        <div className="settings-warn" role="alert">
          {error}
        </div>
      )}
    </section>
  );
}

function NumberCard({ draft, change }: DraftCardProps) {
  const store = useStore();
  const setUnit = (unit: "kg" | "t") => {
    store.setUnit(unit).catch(() => undefined); // the store has shown the failure
  };
  return (
    <section className="card settings-card">
      <h3 className="card-title">숫자 표시</h3>
      <div className="settings-line">
        <span>수량 단위</span>
        <span className="seg">
          {(["kg", "t"] as const).map((unit) => (
            <button
              key={unit}
              type="button"
              className={store.unit === unit ? "on" : undefined}
              aria-pressed={store.unit === unit}
              onClick={() => setUnit(unit)}
            >
              {unit}
            </button>
          ))}
        </span>
        <span className="muted">
          바로 적용됩니다 (화면 위쪽 버튼과 같음). t = kg ÷ 1,000, 소수 2자리 표시 · 엑셀 원본은 항상 kg
        </span>
      </div>
      <div className="settings-line">
        <label htmlFor="settings-decimals">kg 표시 소수점 최대 자릿수</label>
        <select
          id="settings-decimals"
          value={draft.decimals}
          onChange={(e) => change({ decimals: Number(e.target.value) })}
        >
          {[0, 1, 2, 3].map((n) => (
            <option key={n} value={n}>
              {n}자리
            </option>
          ))}
        </select>
      </div>
    </section>
  );
}

function DataCard() {
  const store = useStore();
  const [dataDir, setDataDir] = useState("...");
  useEffect(() => {
    let live = true;
    store.bridge.appInfo().then(
      (info) => live && setDataDir(info.dataDir),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [store.bridge]);
  const openFolder = () => {
    store.bridge.openDataDir().catch((e: unknown) => store.toast(errorMessage(e), "error"));
  };
  return (
    <section className="card settings-card">
      <h3 className="card-title">데이터 보안 / 저장 위치</h3>
      <ul className="settings-list">
        <li>
          재고 데이터·처리 계획·메모는 <b>이 PC의 아래 폴더에만</b> 저장되며 인터넷으로 전송되지 않습니다.
        </li>
        <li>
          <code data-testid="data-dir">{dataDir}</code>{" "}
          <button type="button" className="link" onClick={openFolder}>
            폴더 열기
          </button>
        </li>
        <li>
          프로그램 화면은 외부 서버 접속이 차단되어 있습니다(CSP). 인터넷 접속은 ‘업데이트 확인’ 시 버전
          정보·설치 파일을 내려받을 때만 사용됩니다.
        </li>
        <li>
          처리 계획/메모 파일(lots.json)과 설정은 저장할 때마다 날짜별 백업본이 backups 폴더에 자동
          보관됩니다(최근 30개).
        </li>
      </ul>
    </section>
  );
}
