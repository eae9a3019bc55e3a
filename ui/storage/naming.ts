/** Host failures arrive as plain texts, everything else as Error objects. */
export function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  return String(error);
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

/** Local time as YYYYMMDD_HHMM, the ending of every file name the program proposes. */
export function fileTimestamp(now: Date = new Date()): string {
  return (
    `${now.getFullYear()}${pad2(now.getMonth() + 1)}${pad2(now.getDate())}` +
    `_${pad2(now.getHours())}${pad2(now.getMinutes())}`
  );
}
