// The game's service worker: every file of one build kept in a cache named by the build's
// content hash, served from there (offline too). A new build installs in the background and
// waits; the page lets it take over as the game starts, never while a level is open, and the
// caches of older builds are dropped then.
const VERSION = '__MW_VERSION__';
const FILES = __MW_FILES__;
const CACHE = `mindweave-${VERSION}`;

self.addEventListener('install', (event) => {
  // Each file asked of the server again (a first visit has just fetched them: the server answers
  // "not modified" and the browser's copy is taken), so the cache holds this build's files.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('mindweave-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim(); // the first visit is served from the cache from here on
  })());
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
  if (event.data && event.data.type === 'version' && event.ports[0]) event.ports[0].postMessage(VERSION);
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page under any query (?level=) is the one cached page.
  const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : url.href;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
    return hit || fetch(request);
  })());
});
