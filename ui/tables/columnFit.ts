/**
 * Screen widths of table columns measured from what they show, so a wide table spends its room on
 * figures instead of empty padding. Widths are in `em` of the interface font, which bold and regular
 * cells share (a `ch` of bold figures is wider than one of regular figures, and frozen columns must
 * line up in both).
 */

/** A figure or Latin letter of the bold face, the wider one. */
const NARROW_EM = 0.66;
const PUNCTUATION_EM = 0.3;
/**
 * The thousands separator and the decimal point among tabular figures: WebKit draws them in the font's
 * tabular forms, half as wide again as their plain forms, and a figure measured with the plain ones was
 * cut by a pixel or two in the desktop program.
 */
const FIGURE_MARK_EM = 0.45;
const WIDE_EM = 0.9;
const SIGN_EM = 1.02;
const MIN_EM = 2;
/** More rows than this are sampled: the width of a column hardly changes past the first thousand. */
const MEASURED_ROWS = 1000;

function isWide(code: number): boolean {
  return (
    (code >= 0x1100 && code <= 0x11ff) ||
    (code >= 0x2e80 && code <= 0xa4cf) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe30 && code <= 0xfe4f) ||
    (code >= 0xff00 && code <= 0xff60)
  );
}

function charWidthEm(char: string): number {
  const code = char.codePointAt(0) ?? 0;
  if (isWide(code)) return WIDE_EM;
  if (code >= 0x2000) return SIGN_EM;
  if (",.".includes(char)) return FIGURE_MARK_EM;
  if (":;' ".includes(char)) return PUNCTUATION_EM;
  return NARROW_EM;
}

/** The width of a text in `em`. */
export function textWidthEm(text: string): number {
  let width = 0;
  for (const char of text) width += charWidthEm(char);
  return width;
}

/** A width given in characters (the workbook's measure) in `em`. */
export function charsToEm(chars: number): number {
  return chars * NARROW_EM;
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
  /** The widest the column may grow, in `em`; longer texts are clipped and show in full on hover. */
  maxEm: number;
  /** Room the header needs beside its label (a sort arrow), in `em`. */
  headerExtraEm?: number;
  /** Room a cell needs beside its text (a drop-down's arrow, a colour bar), in `em`. */
  cellExtraEm?: number;
}

/**
 * The width a column needs, in `em` rounded up to a tenth: its widest shown text, or its header's
 * widest unbreakable part if that is wider, at most `maxEm`.
 */
export function fitWidthEm(column: FitColumn, texts: Iterable<string>): number {
  let widest = Math.max(...headerLabelParts(column.label).map(textWidthEm), 0) + (column.headerExtraEm ?? 0);
  let seen = 0;
  for (const text of texts) {
    if (seen++ >= MEASURED_ROWS) break;
    widest = Math.max(widest, textWidthEm(text) + (column.cellExtraEm ?? 0));
    if (widest >= column.maxEm) return column.maxEm;
  }
  return Math.max(MIN_EM, Math.ceil(widest * 10) / 10);
}
