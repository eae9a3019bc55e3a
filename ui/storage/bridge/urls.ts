const LATEST = /\/latest\.json(\?.*)?$/i;

/** The folder of a manifest address, which doubles as the download page. */
export function downloadPageUrl(url: string): string {
  const match = LATEST.exec(url);
  return match === null ? url : url.slice(0, match.index + 1);
}

/** The manifest of the release before the newest, next to the given one. */
export function previousManifestUrl(url: string): string {
  const trimmed = url.trim();
  const match = LATEST.exec(trimmed);
  if (match !== null) return `${trimmed.slice(0, match.index + 1)}previous.json`;
  return `${trimmed.replace(/\/+$/, "")}/previous.json`;
}
