// The data folder in the browser: one IndexedDB record per file (a folder is a record whose
// name ends in '/'), each write one transaction of its own, so a closed tab leaves the old file
// or the new one. Files an older build kept in localStorage move across once. A write the
// browser refuses (quota, private browsing) is told to the game, which shows its dialog.
const DB_NAME = 'mindweave';
const STORE = 'files';
const OLD_PREFIX = 'mindweave:'; // the localStorage keys of earlier builds
const encoder = new TextEncoder();

const done = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});
const finished = (tx) => new Promise((resolve, reject) => {
  tx.oncomplete = () => resolve();
  tx.onabort = tx.onerror = () => reject(tx.error || new Error('the transaction was aborted'));
});

// Words for the game's dialog ("Your progress can't be saved: ...").
export function refusal(error) {
  const name = error && error.name;
  if (name === 'QuotaExceededError') return 'the browser has no more room for this page\'s data';
  if (name === 'InvalidStateError' || name === 'SecurityError') return 'the browser keeps no data for this page (private browsing?)';
  return `the browser refused it (${(error && (error.message || name)) || 'unknown reason'})`;
}

function openDb() {
  return new Promise((resolve, reject) => {
    if (!self.indexedDB) return reject(new Error('no IndexedDB'));
    const request = indexedDB.open(DB_NAME, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('the database is blocked by another tab'));
  });
}

function oldFiles() {
  const found = new Map();
  try {
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (key && key.startsWith(OLD_PREFIX)) found.set(key.slice(OLD_PREFIX.length), localStorage.getItem(key) || '');
    }
  } catch { /* no localStorage either: nothing to move */ }
  return found;
}

export class SavedFiles {
  // onOutcome(path, written, reason): a write that finished after write() returned.
  constructor(db, files, onOutcome) {
    this.db = db;
    this.files = files; // path -> Uint8Array, as found at the start
    this.onOutcome = onOutcome;
    this.failing = new Set();
    this.writes = 0;
    this.settled = 0;
    this.closed = false;
  }

  // The files as the page finds them; a localStorage left by an older build is moved into the
  // database in one transaction and removed once that has committed. Without a database (a
  // browser that refuses one) the files live in localStorage as before.
  static async open(onOutcome) {
    let db;
    try {
      db = await openDb();
    } catch (e) {
      console.warn(`mindweave: no IndexedDB (${e.message || e}); the data folder stays in localStorage`);
      const files = new Map([...oldFiles()].map(([k, v]) => [k, encoder.encode(v)]));
      return new SavedFiles(null, files, onOutcome);
    }
    const old = oldFiles();
    if (old.size) {
      const tx = db.transaction(STORE, 'readwrite');
      const store = tx.objectStore(STORE);
      // A file the database holds already is newer than its old copy: it is kept.
      const have = new Set(await done(store.getAllKeys()));
      for (const [path, text] of old) if (!have.has(path)) store.put(encoder.encode(text), path);
      try {
        await finished(tx);
        for (const path of old.keys()) localStorage.removeItem(OLD_PREFIX + path);
        console.info(`mindweave: moved ${old.size} saved files from localStorage into IndexedDB`);
      } catch (e) {
        console.warn(`mindweave: saved files not moved into IndexedDB (${e.message || e}); they stay in localStorage`);
      }
    }
    const tx = db.transaction(STORE, 'readonly');
    const store = tx.objectStore(STORE);
    const [keys, values] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
    const files = new Map(keys.map((k, i) => [k, new Uint8Array(values[i])]));
    for (const [path, text] of oldFiles()) if (!files.has(path)) files.set(path, encoder.encode(text));
    return new SavedFiles(db, files, onOutcome);
  }

  // Stores one whole file; true when it is taken (the database answers later, through
  // onOutcome), false when it is refused at once.
  write(path, bytes) {
    if (this.closed) return true; // another tab plays now; this one is halted
    if (!this.db) {
      try {
        localStorage.setItem(OLD_PREFIX + path, new TextDecoder().decode(bytes));
        return true;
      } catch (e) {
        this.lastRefusal = refusal(e);
        return false;
      }
    }
    this.writes++;
    let tx;
    try {
      tx = this.db.transaction(STORE, 'readwrite');
      tx.objectStore(STORE).put(bytes.slice().buffer, path);
    } catch (e) {
      this.settled++;
      this.lastRefusal = refusal(e);
      this.failing.add(path);
      return false;
    }
    finished(tx).then(() => {
      this.settled++;
      if (this.failing.delete(path)) this.onOutcome(path, true, '');
    }, (e) => {
      this.settled++;
      this.failing.add(path);
      console.error(`mindweave: cannot store ${path}: ${e && e.name}: ${e && e.message}`);
      this.onOutcome(path, false, refusal(e));
    });
    return !this.failing.has(path);
  }

  remove(path) {
    if (this.closed) return;
    if (!this.db) {
      try { localStorage.removeItem(OLD_PREFIX + path); } catch { /* nothing was kept either */ }
      return;
    }
    try {
      this.db.transaction(STORE, 'readwrite').objectStore(STORE).delete(path);
    } catch (e) { /* the database is gone: nothing to remove */ }
  }

  // Every file as stored now (tests and the progress transfer), read back from the database.
  async stored() {
    if (!this.db) return new Map([...oldFiles()].map(([k, v]) => [k, encoder.encode(v)]));
    const store = this.db.transaction(STORE, 'readonly').objectStore(STORE);
    const [keys, values] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
    return new Map(keys.map((k, i) => [k, new Uint8Array(values[i])]));
  }

  // Resolves once every write made so far has been answered.
  async flushed() {
    while (this.settled < this.writes) await new Promise((r) => setTimeout(r, 10));
  }
}

// Persistent storage (the browser keeps the data of an installed game and of one that asked
// once the player is committed): asked once, its answer kept for the page.
let persistAnswer = null;
export function askPersistence() {
  if (persistAnswer) return persistAnswer;
  persistAnswer = navigator.storage && navigator.storage.persist ? navigator.storage.persist().catch(() => false) : Promise.resolve(false);
  return persistAnswer;
}
export const persistenceAsked = () => persistAnswer !== null;
