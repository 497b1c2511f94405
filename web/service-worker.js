// Keeps the page for a visit with no network: its own files, the emulator and the demo in a
// cache named for this build (a new build fills a new one and drops the old), and the last
// episode that the page's address named, from the network when it answers, else from the cache.
'use strict';

const build = '@BUILD@';
const pageCache = `launcher-page-${build}`;
const episodeCache = 'launcher-episode';
const pageFiles = ['./', 'index.html', 'embed.html', 'launcher-page.js', 'launcher-page.css',
  'launcher.js', 'launcher.wasm.gz', 'emulators/emulators.js',
  'emulators/wdosbox.js', 'emulators/wdosbox.wasm.gz', '@DEMO@'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(pageCache).then((cache) => cache.addAll(pageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith('launcher-page-') && name !== pageCache)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const path = url.pathname.slice(scope.pathname.length);
  const own = request.mode === 'navigate' || pageFiles.includes(path) || path === '';
  if (own) {
    // The page's own files: this build's, the network only for what the cache lacks.
    event.respondWith(
      caches.open(pageCache)
        .then((cache) => cache.match(request, { ignoreSearch: true }))
        .then((kept) => kept || fetch(request)),
    );
    return;
  }
  // An episode: the network first; the last one answered is kept for a visit without it.
  event.respondWith(
    fetch(request)
      .then(async (response) => {
        if (response.ok && response.type === 'basic') {
          const cache = await caches.open(episodeCache);
          for (const old of await cache.keys()) await cache.delete(old);
          await cache.put(request, response.clone());
        }
        return response;
      })
      .catch(async () => {
        const kept = await caches.open(episodeCache).then((cache) => cache.match(request));
        if (kept) return kept;
        throw new TypeError('offline');
      }),
  );
});
