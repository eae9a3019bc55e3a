export type SaveFile = (
  defaultName: string,
  bytes: Uint8Array,
  filterName: string,
  ext: string,
) => Promise<string | null>;

export const IMAGE_FAILED = "이미지를 만들지 못했습니다.";

export function context2d(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
  const ctx = canvas.getContext("2d");
  if (ctx === null) throw new Error(IMAGE_FAILED);
  return ctx;
}

function encodePng(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob(
      (blob) => (blob !== null && blob.size > 0 ? resolve(blob) : reject(new Error(IMAGE_FAILED))),
      "image/png",
    ),
  );
}

/**
 * Puts the picture on the clipboard as a PNG, or saves it as "{base}.png" where the web view refuses
 * clipboard images. Call it straight from the click: the clipboard write starts before the encoding has
 * finished, which is what engines that tie clipboard access to the user's gesture require.
 */
export async function copyPng(
  canvas: HTMLCanvasElement,
  baseName: string,
  saveFile: SaveFile,
): Promise<"copied" | "saved" | null> {
  const png = encodePng(canvas);
  // A refused clipboard falls through to the file below; an unused rejection must not surface on its own.
  png.catch(() => undefined);
  const clipboard = typeof navigator === "undefined" ? undefined : navigator.clipboard;
  if (clipboard?.write !== undefined && typeof ClipboardItem !== "undefined") {
    try {
      await clipboard.write([new ClipboardItem({ "image/png": png })]);
      return "copied";
    } catch {
      // Not reported: saving the file is the answer to a clipboard without images.
    }
  }
  const blob = await png;
  const path = await saveFile(
    `${baseName}.png`,
    new Uint8Array(await blob.arrayBuffer()),
    "PNG 이미지",
    "png",
  );
  return path === null || path === undefined ? null : "saved";
}

export type ImageToast = (text: string, kind?: "ok" | "info" | "error") => void;

/** "이미지 복사" of a report table or a chart, ending in the toast that says what became of the picture. */
export function copyImageAction(
  draw: () => HTMLCanvasElement,
  baseName: string,
  saveFile: SaveFile,
  toast: ImageToast,
): void {
  const fail = (error: unknown) =>
    toast(`이미지 복사 실패: ${error instanceof Error ? error.message : String(error)}`, "error");
  let canvas: HTMLCanvasElement;
  try {
    canvas = draw();
  } catch (error) {
    fail(error);
    return;
  }
  copyPng(canvas, baseName, saveFile).then((result) => {
    if (result === "copied") toast("이미지를 복사했습니다. 메일·보고서에 Ctrl+V로 붙여넣으세요.");
    else if (result === "saved") toast("클립보드를 쓸 수 없어 PNG 파일로 저장했습니다.", "info");
  }, fail);
}
