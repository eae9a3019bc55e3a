// The one place the domain core reads the time, so tests can pin it.

let source: () => Date = () => new Date();

/** Replaces the time source; `null` restores the system clock. */
export function setClock(next: (() => Date) | Date | null): void {
  if (next === null) source = () => new Date();
  else if (next instanceof Date) {
    const fixed = next.getTime();
    source = () => new Date(fixed);
  } else source = next;
}

export function now(): Date {
  return source();
}

/** ISO-8601 UTC with milliseconds, the form of every stored timestamp. */
export function nowIso(): string {
  return source().toISOString();
}

export function nowMillis(): number {
  return source().getTime();
}
