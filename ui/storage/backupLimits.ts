// Two years of data make a backup of about 40 MB; the limit leaves room for many more years and keeps the
// file far from the engine's longest string, which a bigger text could not even be read into.
export const MAX_BACKUP_BYTES = 256 * 1024 * 1024;
// A backup nests a handful of levels deep; parsing and checking a file nested thousands deep only burns time.
export const MAX_BACKUP_DEPTH = 64;

const MB = 1024 * 1024;

/** Fails before the file is read when it is larger than any backup of ours can be. */
export function checkBackupSize(bytes: number): void {
  if (bytes > MAX_BACKUP_BYTES) {
    throw new Error(
      `백업 파일이 너무 큽니다: ${Math.ceil(bytes / MB).toLocaleString("en-US")} MB (최대 ${MAX_BACKUP_BYTES / MB} MB)`,
    );
  }
}

/** Fails when the JSON text nests deeper than a backup does; strings are skipped, so their brackets do not count. */
export function checkBackupDepth(text: string): void {
  let depth = 0;
  for (let i = 0; i < text.length; i++) {
    const ch = text.charCodeAt(i);
    if (ch === 0x22) {
      for (i++; i < text.length; i++) {
        const c = text.charCodeAt(i);
        if (c === 0x5c) i++;
        else if (c === 0x22) break;
      }
    } else if (ch === 0x5b || ch === 0x7b) {
      if (++depth > MAX_BACKUP_DEPTH)
        throw new Error(`백업 파일의 구조가 너무 깊습니다 (최대 ${MAX_BACKUP_DEPTH}단계)`);
    } else if (ch === 0x5d || ch === 0x7d) {
      depth--;
    }
  }
}
