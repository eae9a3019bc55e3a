// What one stock file may hold. A real month is tens of thousands of lines in a few dozen columns; every
// limit sits far above that and far below what would exhaust the window's memory, so that a broken or hostile
// file ends in a message instead of a frozen window.

/** The largest ERP exports (HTML tables of 200,000 lines) stay well below this. */
export const MAX_FILE_BYTES = 100 * 1024 * 1024;
/** The reader holds an unzipped sheet as one text; this keeps it far from the engine's longest string. */
export const MAX_UNZIPPED_BYTES = 256 * 1024 * 1024;
/** A spreadsheet itself holds no more rows and columns than these. */
export const MAX_ROWS = 1_048_576;
export const MAX_COLUMNS = 16_384;
/**
 * A grid holds every cell between a sheet's first and last cells, so one stray cell far out (or a damaged
 * cell address) can ask for billions. 200,000 lines of 100 columns fit; the grid then stays around 200 MB.
 */
export const MAX_GRID_CELLS = 20_000_000;

const MB = 1024 * 1024;

function megabytes(bytes: number): string {
  return `${Math.ceil(bytes / MB).toLocaleString("en-US")} MB`;
}

export function fileTooLarge(bytes: number): Error {
  return new Error(`파일이 너무 큽니다: ${megabytes(bytes)} (최대 ${megabytes(MAX_FILE_BYTES)})`);
}

export function unzippedTooLarge(entry: string): Error {
  return new Error(
    `압축을 푼 크기가 너무 큰 항목이 있습니다: ${entry} (최대 ${megabytes(MAX_UNZIPPED_BYTES)})`,
  );
}

export function tooManyRows(): Error {
  return new Error(`행이 너무 많습니다 (최대 ${MAX_ROWS.toLocaleString("en-US")}행)`);
}

export function tooManyColumns(): Error {
  return new Error(`열이 너무 많습니다 (최대 ${MAX_COLUMNS.toLocaleString("en-US")}열)`);
}

export function sheetTooLarge(sheet: string, rows: number, columns: number): Error {
  const size = `${rows.toLocaleString("en-US")}행 × ${columns.toLocaleString("en-US")}열`;
  return new Error(
    `시트가 너무 큽니다: ${sheet} (${size}, 최대 ${MAX_GRID_CELLS.toLocaleString("en-US")}칸)`,
  );
}

/** Refuses a sheet whose grid would pass a limit; the row and column limits speak first. */
export function checkGridSize(sheet: string, rows: number, columns: number): void {
  if (rows > MAX_ROWS) throw tooManyRows();
  if (columns > MAX_COLUMNS) throw tooManyColumns();
  if (rows * columns > MAX_GRID_CELLS) throw sheetTooLarge(sheet, rows, columns);
}
