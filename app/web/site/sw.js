// The offline copy of the site: every file of this version is cached when the worker installs, served
// from the cache from then on (the query string of the page is the game's options, not another page),
// and the caches of older versions are dropped once this one takes over.
var VERSION = '@VERSION@';
var FILES = [@FILES@];
var CACHE = 'hopspire-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Revalidated rather than fetched again: the files the page has just loaded come from the browser's
    // own cache (a 304), so a first visit downloads each of them once.
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'no-cache'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('hopspire-') === 0 && k !== CACHE; })
                           .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, {ignoreSearch: true}).then(function (hit) { return hit || fetch(request); });
  }));
});
