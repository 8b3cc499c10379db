// The page's service worker: every file of the page is kept as last fetched, so that a reload
// without the network still shows the page, its tabs (in the browser's storage) and its
// tools. The network comes first, so that a published update is taken at once.
const CACHE = "tarsel-rul-page";
const PAGE = ["./", "style.css", "app.js", "worker.js", "rulc.js", "rulc.wasm", "ruld.js", "ruld.wasm", "rul-lsp.js", "rul-lsp.wasm", "lsp_worker.js"];

self.addEventListener("install", (event) => {
  // from the browser's own cache where the page's first load left them: no second download
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      Promise.all(PAGE.map((url) => fetch(url, { cache: "force-cache" }).then((response) => response.ok && cache.put(url, response)))),
    ),
  );
  self.skipWaiting();
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
        }
        return response;
      })
      .catch(async () => {
        const cache = await caches.open(CACHE);
        const kept = await cache.match(request, { ignoreSearch: true });
        if (kept) return kept;
        if (request.mode === "navigate") return (await cache.match("./")) ?? Response.error();
        return Response.error();
      }),
  );
});
