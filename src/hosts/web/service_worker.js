// The page's service worker: after one visit the whole site is kept in the
// browser's cache, so the page loads and plays with the network gone. The
// version is a digest of the site's files, made with them: when the site
// changes, so does this script, and the browser installs it anew, which
// keeps the new files and drops the old ones.
'use strict';
const version = '@VERSION@';
const files = [@FILES@];
const cacheName = 'ombrith-' + version;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, so that a new version keeps new files.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('ombrith-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The site's files from the cache, whatever the query (the folder itself is
// its index.html); anything else goes to the network as it would.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!files.includes(name)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(name))
    .then((kept) => kept || fetch(request)));
});
