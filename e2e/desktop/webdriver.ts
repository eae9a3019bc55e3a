// A small W3C WebDriver client over fetch: just what the desktop tests use.

type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

export class WebDriverError extends Error {
  constructor(
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

async function request<T>(url: string, method: "GET" | "POST" | "DELETE", body?: Json): Promise<T> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { "Content-Type": "application/json; charset=utf-8" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = (await response.json()) as { value: unknown };
  const value = payload.value as { error?: string; message?: string } | null;
  if (!response.ok || (value !== null && typeof value === "object" && typeof value.error === "string")) {
    throw new WebDriverError(value?.error ?? String(response.status), value?.message ?? "");
  }
  return payload.value as T;
}

export class WebDriverSession {
  private constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  static async create(driverUrl: string, capabilities: Record<string, Json>): Promise<WebDriverSession> {
    const created = await request<{ sessionId: string }>(`${driverUrl}/session`, "POST", {
      capabilities: { alwaysMatch: capabilities },
    });
    return new WebDriverSession(driverUrl, created.sessionId);
  }

  private call<T>(method: "GET" | "POST" | "DELETE", path: string, body?: Json): Promise<T> {
    return request<T>(`${this.base}/session/${this.id}${path}`, method, body);
  }

  /** Runs `script` as a function body in the page; `arguments` holds `args`. */
  execute<T>(script: string, ...args: Json[]): Promise<T> {
    return this.call<T>("POST", "/execute/sync", { script, args });
  }

  /** Like execute, with a callback as the last of `arguments` that settles the call. */
  executeAsync<T>(script: string, ...args: Json[]): Promise<T> {
    return this.call<T>("POST", "/execute/async", { script, args });
  }

  url(): Promise<string> {
    return this.call<string>("GET", "/url");
  }

  navigate(url: string): Promise<null> {
    return this.call<null>("POST", "/url", { url });
  }

  windowHandles(): Promise<string[]> {
    return this.call<string[]>("GET", "/window/handles");
  }

  /** The text of the open user prompt (alert, confirm); fails with "no such alert" while none is open. */
  alertText(): Promise<string> {
    return this.call<string>("GET", "/alert/text");
  }

  /** Answers the open prompt with OK. */
  acceptAlert(): Promise<null> {
    return this.call<null>("POST", "/alert/accept", {});
  }

  /** Answers the open prompt with Cancel. */
  dismissAlert(): Promise<null> {
    return this.call<null>("POST", "/alert/dismiss", {});
  }

  /** PNG of the page, Base64. */
  screenshot(): Promise<string> {
    return this.call<string>("GET", "/screenshot");
  }

  async delete(): Promise<void> {
    await this.call<null>("DELETE", "");
  }
}

export async function driverReady(driverUrl: string): Promise<boolean> {
  try {
    const status = await request<{ ready: boolean }>(`${driverUrl}/status`, "GET");
    return status.ready;
  } catch {
    return false;
  }
}
