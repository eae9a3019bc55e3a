export interface ZipEntrySize {
  name: string;
  /** Uncompressed bytes as the archive declares them; Infinity for a 64-bit size. */
  size: number;
  /** 8 for deflate, 0 for stored. */
  method: number;
  /**
   * Where the entry's data starts, after its local header (−1 when no local header is where the directory
   * points), and how many bytes the directory gives it.
   */
  dataAt: number;
  compressedSize: number;
}

const END_OF_DIRECTORY = 0x06054b50;
const DIRECTORY_ENTRY = 0x02014b50;
const LOCAL_HEADER = 0x04034b50;
const LONGEST_COMMENT = 0xffff;

/**
 * The entries of a zip archive with their unzipped sizes, read from its central directory without inflating
 * anything; null when the bytes are no readable zip archive (the spreadsheet reader then gives its own error).
 */
export function zipEntrySizes(bytes: Uint8Array): ZipEntrySize[] | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const lowest = Math.max(0, bytes.length - 22 - LONGEST_COMMENT);
  let end = -1;
  for (let i = bytes.length - 22; i >= lowest; i--) {
    if (view.getUint32(i, true) === END_OF_DIRECTORY) {
      end = i;
      break;
    }
  }
  if (end < 0) return null;
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const entries: ZipEntrySize[] = [];
  const names = new TextDecoder();
  for (let k = 0; k < count; k++) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== DIRECTORY_ENTRY) return null;
    const method = view.getUint16(at + 10, true);
    const compressedSize = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const name = names.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    // The spreadsheet reader finds the data through the local header, so its lengths count, not the directory's.
    const dataAt =
      local + 30 <= bytes.length && view.getUint32(local, true) === LOCAL_HEADER
        ? local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true)
        : -1;
    entries.push({ name, size: size === 0xffffffff ? Infinity : size, method, dataAt, compressedSize });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}
