type Ints = Int32Array<ArrayBuffer>;

function atLeast(array: Ints, size: number): Ints {
  return array.length >= size ? array : new Int32Array(Math.max(size, array.length * 2));
}

/**
 * Scratch of the pairing, kept between calls so that a pairing allocates nothing but its results: the
 * group of each Lot number (valid where its stamp is the running pairing's), and per group its rows of
 * either month as a range of an order of the row indexes.
 */
class GroupScratch {
  stamp: Ints = new Int32Array(0);
  groupOfLot: Ints = new Int32Array(0);
  curStart: Ints = new Int32Array(0);
  prevStart: Ints = new Int32Array(0);
  curOrder: Ints = new Int32Array(0);
  prevOrder: Ints = new Int32Array(0);
  firstRow: Ints = new Int32Array(0);
  private run = 0;

  /** Makes room for `lots` Lot numbers and the rows of both months; gives the new pairing's stamp. */
  begin(lots: number, curRows: number, prevRows: number): number {
    if (this.stamp.length < lots) {
      this.stamp = atLeast(this.stamp, lots);
      this.groupOfLot = atLeast(this.groupOfLot, lots);
    }
    const most = curRows + prevRows;
    this.curStart = atLeast(this.curStart, most + 2);
    this.prevStart = atLeast(this.prevStart, most + 2);
    this.firstRow = atLeast(this.firstRow, most);
    this.curOrder = atLeast(this.curOrder, curRows);
    this.prevOrder = atLeast(this.prevOrder, prevRows);
    return ++this.run;
  }
}

export const groupScratch = new GroupScratch();

/** Row-key numbers met by the running row pairing (where their stamp is its run), with their pair. */
class RowPairScratch {
  stamp: Ints = new Int32Array(0);
  pairOf: Ints = new Int32Array(0);
  private run = 0;

  /** Makes room for `limit` row-key numbers; gives the new pairing's stamp. */
  begin(limit: number): number {
    if (this.stamp.length < limit) {
      this.stamp = atLeast(this.stamp, limit);
      this.pairOf = atLeast(this.pairOf, limit);
    }
    return ++this.run;
  }
}

export const rowPairScratch = new RowPairScratch();
