import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { currentMonth, editCount, nowIso } from "../core";
import { detectDelimiter, splitDelimited, createUploadClient, type UploadClient, paramsOf } from "../import";
import { type Grid } from "../spreadsheet";
import { errorMessage, fileTimestamp } from "../storage";
import { useStore } from "../store";
import { BackupCard } from "./BackupCard";
import { SAMPLE_QUESTION } from "./monthActions";
import { MonthList } from "./MonthList";
import { PasteDialog } from "./PasteDialog";
import { makeSampleSnapshots } from "./sampleData";
import { UploadCard } from "./UploadCard";
import { UploadPreview } from "./UploadPreview";
import type { Extraction, UploadView } from "../import";
import {
  attentionCount,
  buildSnapshot,
  canSave,
  newUngroupedNames,
  previewLotIssues,
  replaceQuestion,
  saveOutcome,
} from "./uploadPreview";
import { TEMPLATE_FILE_NAME, uploadTemplateBytes } from "./uploadTemplate";

/** The file's bytes; through a FileReader where the platform's File lacks `arrayBuffer`. */
function readBytes(file: File): Promise<ArrayBuffer> {
  if (typeof file.arrayBuffer === "function") return file.arrayBuffer();
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as ArrayBuffer);
    reader.onerror = () => reject(reader.error ?? new Error("read failed"));
    reader.readAsArrayBuffer(file);
  });
}

function splitPastedText(text: string): Grid {
  return splitDelimited(text, detectDelimiter(text));
}

/** The "월별 데이터" tab: the upload card, or the preview of the pending upload. */
export function MonthsTab() {
  const store = useStore();
  const today = useMemo(() => currentMonth(), []);
  const [month, setMonth] = useState(today);
  const [reading, setReading] = useState(false);
  const [pasteOpen, setPasteOpen] = useState(false);
  const [upload, setUpload] = useState<UploadView | null>(null);
  const [extraction, setExtraction] = useState<Extraction | null>(null);
  const [extracting, setExtracting] = useState(false);
  const [saving, setSaving] = useState(false);
  const clientRef = useRef<UploadClient | null>(null);
  const extractedFor = useRef("");

  const client = useCallback((): UploadClient => {
    clientRef.current ??= createUploadClient();
    return clientRef.current;
  }, []);
  useEffect(
    () => () => {
      clientRef.current?.close();
      clientRef.current = null;
    },
    [],
  );

  const stored = useCallback((m: string) => store.rawSnapshots[m] !== undefined, [store.rawSnapshots]);

  // Re-extract in the worker whenever an input of the extraction changes; stale answers come back as null.
  const paramsKey = upload === null ? "" : JSON.stringify(paramsOf(upload));
  useEffect(() => {
    if (upload === null || paramsKey === extractedFor.current) return;
    extractedFor.current = paramsKey;
    setExtracting(true);
    client()
      .extract(paramsOf(upload))
      .then(
        (result) => {
          if (result === null) return;
          setExtraction(result);
          setExtracting(false);
        },
        (error: unknown) => {
          setExtracting(false);
          store.toast(`미리보기 실패: ${errorMessage(error)}`, "error");
        },
      );
    // paramsKey stands for every input of the extraction
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [paramsKey]);

  const opened = (result: { upload: UploadView; extraction: Extraction }) => {
    extractedFor.current = JSON.stringify(paramsOf(result.upload));
    setUpload(result.upload);
    setExtraction(result.extraction);
    setExtracting(false);
  };

  const readFile = async (file: File) => {
    setReading(true);
    try {
      opened(await client().openFile(file.name, await readBytes(file), month));
    } catch (error) {
      store.toast(`파일을 읽을 수 없습니다: ${errorMessage(error)}`, "error");
    } finally {
      setReading(false);
    }
  };

  const takePaste = async (grid: Grid, fromHtml: boolean): Promise<boolean> => {
    if (grid.length < 2) {
      store.toast("붙여넣은 내용에서 표를 찾지 못했습니다. 제목 행을 포함해 복사해 주세요.", "error");
      return false;
    }
    setReading(true);
    try {
      opened(
        await client().openGrid(
          `붙여넣기_${fileTimestamp()}`,
          grid,
          month,
          fromHtml ? "paste-html" : "paste-text",
        ),
      );
      setPasteOpen(false);
      return true;
    } catch (error) {
      store.toast(`파일을 읽을 수 없습니다: ${errorMessage(error)}`, "error");
      return false;
    } finally {
      setReading(false);
    }
  };

  const chooseSheet = async (sheet: string) => {
    if (upload === null) return;
    try {
      const found = await client().detect(sheet);
      setUpload((u) =>
        u === null
          ? u
          : { ...u, sheet, headerRow: found.headerRow, mapping: found.mapping, forceInclude: [] },
      );
    } catch (error) {
      store.toast(`미리보기 실패: ${errorMessage(error)}`, "error");
    }
  };

  const drop = () => {
    clientRef.current?.drop();
    extractedFor.current = "";
    setUpload(null);
    setExtraction(null);
    setExtracting(false);
  };

  const lots = store.lots.meta;
  const lotIssues = useMemo(
    () =>
      upload && extraction ? previewLotIssues(extraction.rows, upload.baseDate, store.settings, lots) : [],
    [extraction, upload, store.settings, lots],
  );

  const existing = upload ? store.rawSnapshots[upload.month] : undefined;
  const storedInfo = existing
    ? { fileName: existing.fileName, rowCount: existing.rowCount, edits: editCount(existing) }
    : null;

  const save = async () => {
    if (upload === null || extraction === null || !canSave(upload, extraction, saving)) return;
    if (storedInfo !== null && !window.confirm(replaceQuestion(upload.month, storedInfo.edits))) return;
    setSaving(true);
    try {
      const snapshot = buildSnapshot(upload, extraction, nowIso());
      const others = store.index
        .filter((m) => m.month !== upload.month)
        .map((m) => store.snapshots[m.month]?.rows ?? []);
      const fresh = newUngroupedNames(
        snapshot.rows,
        others,
        store.hasGroups,
        (key) => store.itemGroups.items[key] !== undefined,
      );
      await store.saveSnapshot(snapshot);
      if (fresh > 0) {
        store.toast(`새 품명 ${fresh}개는 품목군이 없습니다. 데이터 관리 › 품목군에서 지정하세요.`, "info");
      }
      const outcome = saveOutcome(
        upload.month,
        snapshot.rows.length,
        attentionCount(lotIssues, extraction.report),
        extraction.report,
      );
      store.toast(outcome.text, outcome.kind);
      drop();
      if (outcome.toCheck) store.go("data", "check");
      else store.setPage("dashboard");
    } catch (error) {
      store.toast(`저장 실패: ${errorMessage(error)}`, "error");
    } finally {
      setSaving(false);
    }
  };

  const saveTemplate = async () => {
    try {
      const path = await store.bridge.saveFile(
        TEMPLATE_FILE_NAME,
        uploadTemplateBytes(),
        "Excel 통합 문서",
        "xlsx",
      );
      if (path) store.toast("양식을 저장했습니다. (품번·단위·금액은 선택 항목)", "ok");
    } catch (error) {
      store.toast(`양식 저장 실패: ${errorMessage(error)}`, "error");
    }
  };

  const loadSample = async () => {
    if (store.index.length > 0 && !window.confirm(SAMPLE_QUESTION)) return;
    try {
      const [previous, current] = makeSampleSnapshots();
      // The previous month first, so the current one ends as the viewed month and the previous as its comparison.
      await store.saveSnapshot(previous);
      await store.saveSnapshot(current);
      store.toast("샘플 데이터를 불러왔습니다. 대시보드에서 확인해 보세요.", "ok");
    } catch (error) {
      store.toast(`샘플 데이터 불러오기 실패: ${errorMessage(error)}`, "error");
    }
  };

  return (
    <div className="months-tab">
      {upload === null ? (
        <UploadCard
          month={month}
          today={today}
          stored={stored}
          reading={reading}
          onMonth={setMonth}
          onFile={(file) => void readFile(file)}
          onPaste={() => setPasteOpen(true)}
          onTemplate={() => void saveTemplate()}
          onSample={() => void loadSample()}
        />
      ) : (
        <UploadPreview
          upload={upload}
          extraction={extraction}
          extracting={extracting}
          lotIssues={lotIssues}
          stored={storedInfo}
          saving={saving}
          decimals={store.settings.decimals}
          onChange={setUpload}
          onSheet={(sheet) => void chooseSheet(sheet)}
          onCancel={drop}
          onSave={() => void save()}
        />
      )}
      <MonthList />
      <BackupCard />
      {pasteOpen && (
        <PasteDialog
          month={month}
          onClose={() => setPasteOpen(false)}
          onNext={takePaste}
          splitText={splitPastedText}
        />
      )}
    </div>
  );
}
