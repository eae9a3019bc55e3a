/**
 * Screen widths of table columns measured from what they show, so a wide table spends its room on
 * figures instead of empty padding. Widths are in `ch` of the interface font: a Hangul syllable or
 * another wide sign takes about 1.8 of them.
 */

const WIDE_CH = 1.8;
const MIN_CH = 3;
/** More rows than this are sampled: the width of a column hardly changes past the first thousand. */
const MEASURED_ROWS = 1000;

function isWide(code: number): boolean {
  return (
    (code >= 0x1100 && code <= 0x11ff) ||
    (code >= 0x2e80 && code <= 0xa4cf) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe30 && code <= 0xfe4f) ||
    (code >= 0xff00 && code <= 0xff60) ||
    code >= 0x1f000
  );
}

/** The width of a text in `ch`. */
export function textWidthCh(text: string): number {
  let width = 0;
  for (const char of text) width += isWide(char.codePointAt(0) ?? 0) ? WIDE_CH : 1;
  return width;
}

/**
 * Where a header label may break: at its spaces and before an opening bracket, so "재고기간(개월)" takes
 * two short lines instead of one long one.
 */
export function headerLabelParts(label: string): string[] {
  return label.split(/\s+|(?=\()/).filter((part) => part !== "");
}

export interface FitColumn {
  label: string;
  /** The widest the column may grow, in `ch`; longer texts are clipped and show in full on hover. */
  maxCh: number;
  /** Room the header needs beside its label (a sort arrow, a menu button), in `ch`. */
  headerExtraCh?: number;
}

/**
 * The width a column needs, in `ch`: its widest shown text, or its header's widest unbreakable part
 * if that is wider, at most `maxCh`.
 */
export function fitWidthCh(column: FitColumn, texts: Iterable<string>): number {
  let widest = Math.max(...headerLabelParts(column.label).map(textWidthCh), 0) + (column.headerExtraCh ?? 0);
  let seen = 0;
  for (const text of texts) {
    if (seen++ >= MEASURED_ROWS) break;
    widest = Math.max(widest, textWidthCh(text));
    if (widest >= column.maxCh) return column.maxCh;
  }
  return Math.max(MIN_CH, Math.ceil(widest));
}
