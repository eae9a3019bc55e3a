import { chromium, type Browser, type BrowserContext } from "playwright-core";

// Debian's Chromium; the closed network here refuses its background connections, so they are switched off.
const OPTIONS = {
  executablePath: "/usr/bin/chromium",
  args: [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-quic",
  ],
};

export function launchChromium(): Promise<Browser> {
  return chromium.launch(OPTIONS);
}

/** A browser whose storage lives in `profileDir`, so what one launch stores the next one finds. */
export function launchChromiumProfile(profileDir: string): Promise<BrowserContext> {
  return chromium.launchPersistentContext(profileDir, {
    ...OPTIONS,
    locale: "ko-KR",
    viewport: { width: 1600, height: 1000 },
  });
}
