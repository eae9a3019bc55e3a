import { preview } from "vite";
import type { TestProject } from "vitest/node";

// Serves the built interface the way `make preview` users see it, on a free port.
export default async function setup(project: TestProject) {
  const server = await preview({ preview: { port: 0, strictPort: false }, logLevel: "error" });
  const address = server.httpServer.address();
  if (address === null || typeof address === "string") throw new Error("preview server has no port");
  project.provide("previewUrl", `http://localhost:${address.port}/`);
  return async () => {
    await server.close();
  };
}

declare module "vitest" {
  export interface ProvidedContext {
    previewUrl: string;
  }
}
