import { lotKeyOfId } from "./dictionary";

const EMPTY = -1;

/**
 * A set of Lot numbers. Built in one go from distinct numbers (the pivot's way, with no hashing at all)
 * or grown one number at a time; the hash index for `add` and `has` is made only when first needed.
 */
export class LotIdSet {
  private list: Int32Array;
  private length: number;
  private index: Int32Array | null = null;

  constructor(distinct?: Int32Array) {
    this.list = distinct ?? new Int32Array(8);
    this.length = distinct ? distinct.length : 0;
  }

  get size(): number {
    return this.length;
  }

  has(id: number): boolean {
    const index = this.indexed();
    const mask = index.length - 1;
    for (let slot = hash(id) & mask; ; slot = (slot + 1) & mask) {
      const at = index[slot];
      if (at === EMPTY) return false;
      if (this.list[at] === id) return true;
    }
  }

  /** Adds a number; true when it was not there yet. */
  add(id: number): boolean {
    let index = this.indexed();
    if ((this.length + 1) * 2 > index.length) index = this.rehash(index.length * 2);
    const mask = index.length - 1;
    let slot = hash(id) & mask;
    for (; ; slot = (slot + 1) & mask) {
      const at = index[slot];
      if (at === EMPTY) break;
      if (this.list[at] === id) return false;
    }
    if (this.length === this.list.length) {
      const grown = new Int32Array(this.list.length * 2);
      grown.set(this.list);
      this.list = grown;
    }
    index[slot] = this.length;
    this.list[this.length++] = id;
    return true;
  }

  forEach(fn: (id: number) => void): void {
    for (let i = 0; i < this.length; i++) fn(this.list[i]);
  }

  /** The Lot keys, made only for a caller that needs them. */
  keys(): string[] {
    const out = new Array<string>(this.length);
    for (let i = 0; i < this.length; i++) out[i] = lotKeyOfId(this.list[i]);
    return out;
  }

  private indexed(): Int32Array {
    return this.index ?? this.rehash(tableSize(this.length));
  }

  private rehash(size: number): Int32Array {
    const index = new Int32Array(size).fill(EMPTY);
    const mask = size - 1;
    for (let i = 0; i < this.length; i++) {
      let slot = hash(this.list[i]) & mask;
      while (index[slot] !== EMPTY) slot = (slot + 1) & mask;
      index[slot] = i;
    }
    this.index = index;
    return index;
  }
}

function hash(id: number): number {
  const h = Math.imul(id ^ (id >>> 16), 0x45d9f3b);
  return (h ^ (h >>> 16)) >>> 0;
}

function tableSize(count: number): number {
  let size = 16;
  while (size < count * 2) size *= 2;
  return size;
}
