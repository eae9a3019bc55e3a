/** Spreadsheet column letters of a 0-based column index: 0 → A, 25 → Z, 26 → AA, 702 → AAA. */
export function columnLetters(index: number): string {
  let k = Math.floor(index) + 1;
  let out = "";
  while (k > 0) {
    out = String.fromCharCode(65 + ((k - 1) % 26)) + out;
    k = Math.floor((k - 1) / 26);
  }
  return out;
}
