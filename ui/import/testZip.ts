// Test helper: takes a workbook apart and puts it back together, so tests can build files that no
// spreadsheet program writes (a false dimension, a sheet that unzips to gigabytes, broken markup).
import { deflateRawSync, inflateRawSync } from "node:zlib";

export interface ZipPart {
  name: string;
  data: Uint8Array;
  /** Raw deflate bytes to store in place of `data` compressed (a bomb built from repeated blocks). */
  deflated?: Uint8Array;
  /** The unzipped size to declare; defaults to the true one. */
  declaredSize?: number;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(data: Uint8Array): number {
  let c = 0xffffffff;
  for (const byte of data) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

export function unzip(bytes: Uint8Array): ZipPart[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = bytes.length - 22;
  while (view.getUint32(end, true) !== 0x06054b50) end--;
  const parts: ZipPart[] = [];
  let at = view.getUint32(end + 16, true);
  for (let k = view.getUint16(end + 10, true); k > 0; k--) {
    const method = view.getUint16(at + 10, true);
    const compressed = view.getUint32(at + 20, true);
    const nameLength = view.getUint16(at + 28, true);
    const local = view.getUint32(at + 42, true);
    const name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    const raw = bytes.subarray(start, start + compressed);
    parts.push({ name, data: method === 8 ? new Uint8Array(inflateRawSync(raw)) : raw.slice() });
    at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  return parts;
}

export function zip(parts: ZipPart[]): Uint8Array {
  const chunks: Uint8Array[] = [];
  const directory: Uint8Array[] = [];
  let offset = 0;
  for (const part of parts) {
    const name = new TextEncoder().encode(part.name);
    const body = part.deflated ?? new Uint8Array(deflateRawSync(part.data));
    const head = new DataView(new ArrayBuffer(30));
    const fields = (v: DataView, at: number) => {
      v.setUint16(at, 20, true);
      v.setUint16(at + 4, 8, true);
      v.setUint32(at + 10, part.deflated ? 0 : crc32(part.data), true);
      v.setUint32(at + 14, body.length, true);
      v.setUint32(at + 18, part.declaredSize ?? part.data.length, true);
      v.setUint16(at + 22, name.length, true);
    };
    head.setUint32(0, 0x04034b50, true);
    fields(head, 4);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014b50, true);
    entry.setUint16(4, 20, true);
    fields(entry, 6);
    entry.setUint32(42, offset, true);
    chunks.push(new Uint8Array(head.buffer), name, body);
    directory.push(new Uint8Array(entry.buffer), name);
    offset += 30 + name.length + body.length;
  }
  const size = directory.reduce((n, c) => n + c.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, parts.length, true);
  end.setUint16(10, parts.length, true);
  end.setUint32(12, size, true);
  end.setUint32(16, offset, true);
  const all = [...chunks, ...directory, new Uint8Array(end.buffer)];
  const out = new Uint8Array(all.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of all) {
    out.set(c, at);
    at += c.length;
  }
  return out;
}

/** Raw deflate bytes of `copies` times `block`, compressed once: a few kilobytes that unzip to gigabytes. */
export function repeatedDeflate(block: Uint8Array, copies: number): Uint8Array {
  const one = new Uint8Array(deflateRawSync(block, { finishFlush: 2 /* Z_SYNC_FLUSH */ }));
  const last = new Uint8Array(deflateRawSync(new Uint8Array(0)));
  const out = new Uint8Array(one.length * copies + last.length);
  for (let k = 0; k < copies; k++) out.set(one, k * one.length);
  out.set(last, one.length * copies);
  return out;
}
