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
