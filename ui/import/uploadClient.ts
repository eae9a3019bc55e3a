import { UploadEngine, errorMessage } from "./uploadEngine";
import type {
  Detection,
  Extraction,
  ExtractParams,
  Grid,
  OpenResult,
  UploadEnvelope,
  UploadReply,
  UploadReplyValue,
  UploadRequest,
} from "./uploadProtocol";
import type { ImportSource } from "../core";

/** The message channel to the engine: a Web Worker, or the engine on this thread where none can start. */
export interface UploadPort {
  post(envelope: UploadEnvelope, transfer: Transferable[]): void;
  onReply(handler: (reply: UploadReply) => void): void;
  close(): void;
}

export function workerPort(worker: Worker): UploadPort {
  return {
    post: (envelope, transfer) => worker.postMessage(envelope, transfer),
    onReply: (handler) => {
      worker.onmessage = (event: MessageEvent<UploadReply>) => handler(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        handler({ id: -1, ok: false, message: event.message || "읽기 작업이 비정상 종료되었습니다." });
      };
    },
    close: () => worker.terminate(),
  };
}

export function inlinePort(engine = new UploadEngine()): UploadPort {
  let handler: ((reply: UploadReply) => void) | null = null;
  let closed = false;
  return {
    post: ({ id, request }) => {
      // Answer asynchronously, as a worker would, so callers never depend on a synchronous reply.
      void Promise.resolve().then(() => {
        if (closed || handler === null) return;
        try {
          handler({ id, ok: true, value: engine.handle(request) });
        } catch (error) {
          handler({ id, ok: false, message: errorMessage(error) });
        }
      });
    },
    onReply: (h) => {
      handler = h;
    },
    close: () => {
      closed = true;
    },
  };
}

interface Waiting {
  envelope: UploadEnvelope;
  resolve: (value: UploadReplyValue) => void;
  reject: (error: Error) => void;
}

/**
 * Talks to the upload engine. Extractions are coalesced: while one runs, only the newest further request
 * waits, and every superseded request resolves to null, so fast typing in the preview never piles up work.
 */
export class UploadClient {
  private nextId = 1;
  private waiting = new Map<number, Waiting>();
  private extracting = false;
  private queued: {
    params: ExtractParams;
    resolve: (value: Extraction | null) => void;
    reject: (error: unknown) => void;
  } | null = null;

  private port: UploadPort;
  private answered = false;

  /**
   * `fallback` gives the engine on this thread, used when the worker fails before it ever answered, even
   * with its ready message (a web view that cannot start module workers); the waiting requests are then sent
   * there.
   */
  constructor(
    port: UploadPort,
    private fallback: (() => UploadPort) | null = null,
  ) {
    this.port = port;
    port.onReply((reply) => this.receive(reply));
  }

  private receive(reply: UploadReply): void {
    if (reply.id === -1) {
      if (!this.answered && this.fallback !== null) {
        this.port.close();
        this.port = this.fallback();
        this.fallback = null;
        this.port.onReply((r) => this.receive(r));
        for (const w of this.waiting.values()) this.port.post(w.envelope, []);
        return;
      }
      // A crashed worker answers nothing more: fail everything that waits.
      for (const w of this.waiting.values()) w.reject(new Error(reply.ok ? "worker failed" : reply.message));
      this.waiting.clear();
      return;
    }
    this.answered = true;
    const w = this.waiting.get(reply.id);
    if (w === undefined) return;
    this.waiting.delete(reply.id);
    if (reply.ok) w.resolve(reply.value);
    else w.reject(new Error(reply.message));
  }

  private send(request: UploadRequest): Promise<UploadReplyValue> {
    const id = this.nextId++;
    const envelope = { id, request };
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { envelope, resolve, reject });
      this.port.post(envelope, []);
    });
  }

  // The bytes are copied, not transferred, so that they can still be sent again after a failed start.
  openFile(fileName: string, bytes: ArrayBuffer, month: string): Promise<OpenResult> {
    return this.send({ kind: "openFile", fileName, bytes, month }) as Promise<OpenResult>;
  }

  openGrid(fileName: string, grid: Grid, month: string, source: ImportSource): Promise<OpenResult> {
    return this.send({ kind: "openGrid", fileName, grid, month, source }) as Promise<OpenResult>;
  }

  detect(sheet: string): Promise<Detection> {
    return this.send({ kind: "detect", sheet }) as Promise<Detection>;
  }

  drop(): void {
    this.queued?.resolve(null);
    this.queued = null;
    void this.send({ kind: "drop" }).catch(() => undefined);
  }

  /** The extraction for these inputs, or null when newer inputs arrived before it could be shown. */
  extract(params: ExtractParams): Promise<Extraction | null> {
    if (this.extracting) {
      this.queued?.resolve(null);
      return new Promise((resolve, reject) => {
        this.queued = { params, resolve, reject };
      });
    }
    this.extracting = true;
    const run = this.send({ kind: "extract", params }) as Promise<Extraction>;
    const settle = () => {
      this.extracting = false;
      const next = this.queued;
      this.queued = null;
      if (next !== null) this.extract(next.params).then(next.resolve, next.reject);
    };
    return run.then(
      (value) => {
        const superseded = this.queued !== null;
        settle();
        return superseded ? null : value;
      },
      (error: unknown) => {
        settle();
        throw error;
      },
    );
  }

  close(): void {
    this.port.close();
    for (const w of this.waiting.values()) w.reject(new Error("closed"));
    this.waiting.clear();
  }
}

/** A client on a Web Worker, or on this thread when the platform cannot start one. */
export function createUploadClient(): UploadClient {
  if (typeof Worker !== "undefined") {
    try {
      const worker = new Worker(new URL("./upload.worker.ts", import.meta.url), { type: "module" });
      return new UploadClient(workerPort(worker), () => inlinePort());
    } catch {
      // fall through to the inline engine
    }
  }
  return new UploadClient(inlinePort());
}
