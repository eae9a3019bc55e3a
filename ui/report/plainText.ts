/** Puts plain text on the clipboard; where the asynchronous clipboard refuses, the copy command takes over. */
export async function writePlainText(text: string): Promise<void> {
  const clipboard = typeof navigator === "undefined" ? undefined : navigator.clipboard;
  if (clipboard?.writeText !== undefined) {
    try {
      await clipboard.writeText(text);
      return;
    } catch {
      // Falls back below.
    }
  }
  const onCopy = (event: ClipboardEvent) => {
    event.clipboardData?.setData("text/plain", text);
    event.preventDefault();
  };
  document.addEventListener("copy", onCopy);
  try {
    if (!document.execCommand("copy")) throw new Error("copy failed");
  } finally {
    document.removeEventListener("copy", onCopy);
  }
}
