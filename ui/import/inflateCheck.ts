import { Inflate } from "fflate";
import { MAX_UNZIPPED_BYTES, unzippedTooLarge } from "./limits";

/** Small enough that one push never inflates to more than a few megabytes at once. */
const CHUNK = 16 * 1024;

export function damagedEntry(entry: string): Error {
  return new Error(`손상된 엑셀 파일입니다: ${entry} 항목을 풀 수 없습니다.`);
}

/**
 * The spreadsheet library's own inflater reads past the end of a damaged stream as zeros and may then never
 * stop, so every deflated entry is inflated here first by one that fails on damage. What it gives is counted,
 * so that an archive that understates an entry's size cannot pass the unzipped limit either.
 */
export function checkDeflated(data: Uint8Array, entry: string): void {
  if (data.length === 0) throw damagedEntry(entry);
  let total = 0;
  const tooLarge = unzippedTooLarge(entry);
  const inflater = new Inflate((chunk) => {
    total += chunk.length;
    if (total > MAX_UNZIPPED_BYTES) throw tooLarge;
  });
  try {
    for (let at = 0; at < data.length; at += CHUNK) {
      inflater.push(data.subarray(at, at + CHUNK), at + CHUNK >= data.length);
    }
  } catch (e) {
    throw e === tooLarge ? tooLarge : damagedEntry(entry);
  }
}
