/// <reference lib="webworker" />
import { UploadEngine, errorMessage } from "./uploadEngine";
import type { UploadEnvelope, UploadReply } from "./uploadProtocol";

const engine = new UploadEngine();
const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.onmessage = (event: MessageEvent<UploadEnvelope>) => {
  const { id, request } = event.data;
  let reply: UploadReply;
  try {
    reply = { id, ok: true, value: engine.handle(request) };
  } catch (error) {
    reply = { id, ok: false, message: errorMessage(error) };
  }
  scope.postMessage(reply);
};

// Tells the client that the worker runs: a crash after this (a file that exhausts the worker's memory) is then
// reported, instead of the same file being read again on the window's thread.
scope.postMessage({ id: 0, ok: true, value: null } satisfies UploadReply);
