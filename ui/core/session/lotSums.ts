type Floats = Float64Array<ArrayBuffer>;
type Ints = Int32Array<ArrayBuffer>;

/**
 * The summed quantity of each Lot number in a row list, kept between calls: a sum is valid where its
 * stamp is the running call's. Summing by Lot number instead of by key text in a Map took
 * `lotActions` on two months of 20,000 lines from 25–31 ms to 6–7 ms median CPU (the dashboard bench's
 * months, the two versions alternated at load 7).
 */
export class LotSums {
  private stamp: Ints = new Int32Array(0);
  private sum: Floats = new Float64Array(0);
  private run = 0;

  /** Sums `qty` of the rows by their Lot numbers, replacing the sums of the last call. */
  of(ids: Int32Array, rows: readonly { qty: number }[], limit: number): this {
    if (this.stamp.length < limit) {
      const size = Math.max(limit, this.stamp.length * 2);
      this.stamp = new Int32Array(size);
      this.sum = new Float64Array(size);
    }
    const run = ++this.run;
    const { stamp, sum } = this;
    for (let i = 0; i < ids.length; i++) {
      const id = ids[i];
      // From zero, as a sum that starts at 0 gives (never −0).
      if (stamp[id] !== run) {
        stamp[id] = run;
        sum[id] = 0 + rows[i].qty;
      } else sum[id] += rows[i].qty;
    }
    return this;
  }

  has(id: number): boolean {
    return this.stamp[id] === this.run;
  }

  /** The Lot's sum; only for a Lot that `has` holds. */
  get(id: number): number {
    return this.sum[id];
  }
}

export const curLotSums = new LotSums();
export const cmpLotSums = new LotSums();
