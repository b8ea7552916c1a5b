// The site's files, kept in the browser so that the page starts and plays
// without the network after one visit. The build writes the version (a
// hash of every file of the site) and the list of files; a new build is a
// new service worker, which keeps the new files under a cache of its own
// at the next visit with the network and drops the older caches.
'use strict';

const VERSION = '@SITE_VERSION@';
const FILES = [@SITE_FILES@];
const PREFIX = 'tarnolis-';
const CACHE = PREFIX + VERSION;

// Every file is asked of the server again (it answers "not modified" for a
// file it has sent before), so that no stale copy of a browser's cache gets
// into a new version.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's files come from the cache; anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
