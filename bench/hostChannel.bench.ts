// How long the desktop program takes to hand the interface one stored month of 20,000 lines (about 2 MB)
// through its command channel: `storage_read` timed inside the page, from the call to the parsed answer,
// the same text parsed by the page alone, and the same file as the value of a command reply (a JSON string
// in a script message, which is how data files came before they were served by address). Needs the built host and a display:
// `make build/host/kestrova` then `xvfb-run -a npx tsx bench/hostChannel.bench.ts`.
import { existsSync } from "node:fs";
import { loadavg } from "node:os";
import { launchDesktop, PROGRAM } from "../e2e/desktop/desktopApp";

const RUNS = 9;
/** The start-up budget is 1.5 s for the whole first screen, which reads two such months. */
const TARGET_MS = 150;

function monthText(): string {
  const rows: unknown[][] = [];
  for (let i = 0; i < 20_000; i++)
    rows.push([
      `원료-${String(i % 900).padStart(4, "0")}`,
      `24${String(1 + (i % 12)).padStart(2, "0")}15-${String(i % 997).padStart(3, "0")}`,
      `창고${String(1 + (i % 12)).padStart(2, "0")}`,
      Math.round(i * 37.31) / 100,
      null,
      null,
      Math.round(i * 1234.5),
      i + 2,
    ]);
  return JSON.stringify({ version: 1, meta: { month: "2025-03" }, rows });
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  return s[s.length >> 1];
}

async function main(): Promise<void> {
  if (!process.env.DISPLAY || !existsSync(PROGRAM)) {
    console.log("host channel: skipped (needs the built host and a display)");
    return;
  }
  const app = await launchDesktop();
  try {
    const text = monthText();
    const written = await app.invoke("storage_write", {
      name: "snapshots/2025-03.json",
      content: text,
      backup: false,
    });
    if (written.rejected !== undefined) throw new Error(String(written.rejected));
    const timings = await app.session.executeAsync<{
      read: number[];
      parse: number[];
      reply: number[];
      size: number;
    }>(
      `const [runs, done] = arguments;
       (async () => {
         const read = [];
         const parse = [];
         const reply = [];
         let size = 0;
         const request = JSON.stringify({ command: "storage_read", args: { name: "snapshots/2025-03.json" } });
         for (let i = 0; i < runs; i++) {
           const t0 = performance.now();
           const content = await window.__KESTROVA__.invoke("storage_read", { name: "snapshots/2025-03.json" });
           const value = JSON.parse(content);
           read.push(performance.now() - t0);
           size = content.length;
           const t1 = performance.now();
           JSON.parse(content);
           parse.push(performance.now() - t1);
           if (!Array.isArray(value.rows)) throw new Error("unexpected month file");
           // The same file as the value of a command reply, the way every file came before.
           const t2 = performance.now();
           const answer = JSON.parse(await window.webkit.messageHandlers.kestrova.postMessage(request));
           JSON.parse(answer.value);
           reply.push(performance.now() - t2);
         }
         done({ read, parse, reply, size });
       })().catch((e) => done({ error: String(e) }));`,
      RUNS,
    );
    const read = median(timings.read);
    console.log(
      `storage_read of a ${(timings.size / 1e6).toFixed(1)}M-character month: median ${read.toFixed(1)} ms ` +
        `(of which JSON.parse in the page ${median(timings.parse).toFixed(1)} ms), best ${Math.min(...timings.read).toFixed(1)} ms, ` +
        `${RUNS} runs   target < ${TARGET_MS} ms: ${read < TARGET_MS ? "ok" : "SLOW"}`,
    );
    console.log(
      `the same month as a command reply (script message, JSON string): median ${median(timings.reply).toFixed(1)} ms, ` +
        `best ${Math.min(...timings.reply).toFixed(1)} ms; load average ${loadavg()
          .map((l) => l.toFixed(1))
          .join(" ")}`,
    );
  } finally {
    await app.close();
    app.user.remove();
  }
}

await main();
