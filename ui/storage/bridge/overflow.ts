/**
 * Where the browser preview keeps month files once local storage, a few megabytes per site, is full: two
 * years of months are tens of millions of characters. Keyed by the data file's name.
 */
export interface OverflowStore {
  /** Whether any file is kept here. */
  holdsFiles(): Promise<boolean>;
  get(name: string): Promise<string | undefined>;
  put(name: string, text: string): Promise<void>;
  delete(name: string): Promise<void>;
}

const DATABASE = "kestrova";
const FILES = "files";

function settled<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error(`${DATABASE} 저장소 오류`));
  });
}

/** A write counts once its transaction is committed, as a local storage write does once it returns. */
function committed(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = transaction.onerror = () =>
      reject(transaction.error ?? new Error(`${DATABASE} 저장소 오류`));
  });
}

/** The page's IndexedDB, opened on first use; null where the browser offers none. */
export function indexedDbOverflow(win: Window): OverflowStore | null {
  const factory = (win as { indexedDB?: IDBFactory }).indexedDB;
  if (factory === undefined) return null;
  let opened: Promise<IDBDatabase> | null = null;
  const database = () => {
    opened ??= (() => {
      const request = factory.open(DATABASE, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(FILES);
      return settled(request);
    })();
    // A failed open is tried again on the next call rather than remembered for the page's life.
    opened.catch(() => (opened = null));
    return opened;
  };
  return {
    holdsFiles: async () => {
      const store = (await database()).transaction(FILES, "readonly").objectStore(FILES);
      return (await settled(store.count())) > 0;
    },
    get: async (name) => {
      const store = (await database()).transaction(FILES, "readonly").objectStore(FILES);
      const value: unknown = await settled(store.get(name));
      return typeof value === "string" ? value : undefined;
    },
    put: async (name, text) => {
      const transaction = (await database()).transaction(FILES, "readwrite");
      transaction.objectStore(FILES).put(text, name);
      await committed(transaction);
    },
    delete: async (name) => {
      const transaction = (await database()).transaction(FILES, "readwrite");
      transaction.objectStore(FILES).delete(name);
      await committed(transaction);
    },
  };
}
