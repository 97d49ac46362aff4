// Measures the browser build's goals in Debian's chromium (headless, a 360 x 640 touch phone), median of 5:
// what a first visit downloads (gzipped), navigation to the first drawn frame at 1x and 4x CPU throttling,
// and the game's own work per frame (engine step, draw list and painting) in the menu, a run and the
// level-650 flight, with the frame rate at 1x.
// Usage: node bench/web/measure.js [SITE_DIR]   (after scripts/build-web.sh and scripts/install-web-deps.sh)
// HOPSPIRE_RUNS=N (5) and HOPSPIRE_THROTTLES=1,4 change the runs and CPU throttlings of the work a frame.
//        node bench/web/measure.js --first-frame SITE_DIR [OTHER_SITE_DIR]
//        node bench/web/measure.js --work SITE_DIR [OTHER_SITE_DIR]
// --first-frame measures only the first frame (and its steps), --work only the work a frame; with two sites,
// their runs take turns, so both see the same machine load (an old build beside a new one).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const root = path.resolve(__dirname, '../..');
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));
const firstFrameOnly = process.argv.includes('--first-frame');
const workOnly = process.argv.includes('--work');
const siteArgs = process.argv.slice(2).filter((a) => a !== '--first-frame' && a !== '--work');
const sites = (siteArgs.length ? siteArgs : [path.join(root, 'build-web/site')]).map((s) => path.resolve(s));
const RUNS = +(process.env.HOPSPIRE_RUNS || 5);
const smallest = [];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// A static server that counts what it sends, gzipped as a host would send it; 304s for revalidations.
function serve(site) {
  const sent = [];
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.data': 'application/octet-stream'};
  const server = http.createServer((req, res) => {
    let p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (p.endsWith('/')) p += 'index.html';
    const file = path.join(site, p);
    if (!file.startsWith(site) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    const stat = fs.statSync(file);
    const modified = stat.mtime.toUTCString();
    if (req.headers['if-modified-since'] === modified) { res.writeHead(304); res.end(); return; }
    const head = {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Last-Modified': modified,
                  'Cache-Control': 'no-cache'};
    // A file compressed ahead (FILE.gz) is sent as it is; any other gzipped on the fly at the highest level.
    if (fs.existsSync(file + '.gz') && /gzip/.test(req.headers['accept-encoding'] || '')) {
      const gz = fs.readFileSync(file + '.gz');
      sent.push({path: p, bytes: gz.length});
      res.writeHead(200, {...head, 'Content-Encoding': 'gzip', 'Vary': 'Accept-Encoding'});
      res.end(gz);
      return;
    }
    const body = fs.readFileSync(file);
    sent.push({path: p, bytes: zlib.gzipSync(body, {level: 9}).length});
    res.writeHead(200, head);
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({server, sent, url: `http://127.0.0.1:${server.address().port}/`})));
}

async function launch() {
  // A profile of its own each time (a first visit), removed when the browser closes.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hopspire-measure-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--user-data-dir=' + profile];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: process.env.HOPSPIRE_CHROMIUM || '/usr/bin/chromium', headless: true, args});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

async function phone(browser, throttle) {
  const page = await browser.newPage();
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: throttle});
  return page;
}

async function until(fn, ms = 30000) {
  const end = Date.now() + ms;
  while (Date.now() < end) { const v = await fn(); if (v) return v; await sleep(100); }
  throw new Error('timed out');
}

// Where the time before the first frame goes, marked from outside the page so the site carries nothing for
// it: the wasm's compile and instantiation (WebAssembly's own calls wrapped), main's start (its first file
// opened: the content pack), the backend made (the page's set-up call), main's end (the frame loop handed to
// the page) and the first frame; the downloads' ends from the page's resource timing.
function marker() {
  const marks = window.__hsMarks = {};
  const mark = (k) => { if (!(k in marks)) marks[k] = performance.now(); };
  // (_emscripten_set_main_loop_arg: the frame loop of older builds, the runtime's own.)
  const watched = {___syscall_open: 'main', _hs_web_setup: 'backend', _hs_web_frames_start: 'mainEnd',
                   _emscripten_set_main_loop_arg: 'mainEnd'};
  const wrapImports = (imports) => {
    for (const ns of Object.values(imports || {}))
      for (const [k, f] of Object.entries(ns))
        if (typeof f === 'function' && watched[f.name]) {
          const what = watched[f.name];
          ns[k] = function () { if (marks.instantiated) mark(what); return f.apply(this, arguments); };
        }
    return imports;
  };
  // The saves' database: asked for, and open.
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (name) {
    const request = open.apply(this, arguments);
    if (name !== 'hopspire-probe' && !(name === '/persistent' && arguments.length < 2)) {
      mark('savesAsked');
      request.addEventListener('success', () => mark('savesOpen'));
    }
    return request;
  };
  const W = WebAssembly;
  const done = (what) => (r) => { mark(what); return r; };
  const compileStreaming = W.compileStreaming, instantiateStreaming = W.instantiateStreaming, instantiate = W.instantiate;
  if (compileStreaming) W.compileStreaming = function (s) { return compileStreaming.call(W, s).then(done('compiled')); };
  if (instantiateStreaming)
    W.instantiateStreaming = function (s, i) { return instantiateStreaming.call(W, s, wrapImports(i)).then(done('instantiated')); };
  W.instantiate = function (m, i) { return instantiate.call(W, m, wrapImports(i)).then(done('instantiated')); };
}

async function firstFrame(url, throttle) {
  const browser = await launch();
  try {
    const page = await phone(browser, throttle);
    await page.evaluateOnNewDocument(marker);
    await page.goto(url, {waitUntil: 'load'});
    await until(() => page.evaluate(() => window.Module && Module.hsFirstFrameMs));
    return await page.evaluate(() => {
      const t = {...window.__hsMarks, first: Module.hsFirstFrameMs, document: performance.getEntriesByType('navigation')[0].responseEnd};
      for (const r of performance.getEntriesByType('resource')) {
        const m = /(hopspire\.(?:js|wasm|data))$/.exec(r.name);
        if (m) t[m[1]] = r.responseEnd;
      }
      return t;
    });
  } finally { await browser.close(); }
}

// The split of the first frame's time, each step's median end (ms from navigation) over the runs.
const steps = [['document', 'page read'], ['hopspire.js', 'script downloaded'], ['hopspire.wasm', 'wasm downloaded'],
               ['hopspire.data', 'content downloaded'], ['savesAsked', 'saves asked for'], ['savesOpen', 'saves open'],
               ['compiled', 'wasm compiled'], ['instantiated', 'wasm instantiated'],
               ['main', 'main() starts'], ['backend', 'backend made'], ['mainEnd', 'main() done (content and scene loaded)'],
               ['first', 'first frame drawn']];
function split(runs) {
  return steps.filter(([k]) => runs.every((r) => r[k] !== undefined))
      .map(([k, what]) => `${what} ${median(runs.map((r) => r[k])).toFixed(0)}`).join(', ');
}

// The page's painting call timed from outside (the wasm's import wrapped), so the site carries nothing for it.
function paintTimer() {
  const t = window.__hsPaint = {ms: 0, n: 0};
  const wrap = (imports) => {
    for (const ns of Object.values(imports || {}))
      for (const [k, f] of Object.entries(ns))
        if (typeof f === 'function' && f.name === '_hs_web_paint')
          ns[k] = function () {
            const started = performance.now();
            try { return f.apply(this, arguments); } finally { t.ms += performance.now() - started; ++t.n; }
          };
    return imports;
  };
  const W = WebAssembly, instantiateStreaming = W.instantiateStreaming, instantiate = W.instantiate;
  if (instantiateStreaming) W.instantiateStreaming = function (s, i) { return instantiateStreaming.call(W, s, wrap(i)); };
  W.instantiate = function (m, i) { return instantiate.call(W, m, wrap(i)); };
}

// The game's own work per frame over the last 120 frames once a scene has settled; frames per second too.
async function work(page, waitMs) {
  await sleep(waitMs);
  const g = await page.evaluate(() => Module.hsGame());
  if (g.smallestButton) smallest.push(`${g.smallestButton.name} ${(g.smallestButton.size / 2).toFixed(0)} CSS px in scene ${g.scene}`);
  const a = await page.evaluate(() => ({...Module.hsStatus(), painting: {...window.__hsPaint}}));
  const t0 = Date.now();
  await sleep(3000);
  const b = await page.evaluate(() => ({...Module.hsStatus(), painting: {...window.__hsPaint}}));
  const calls = b.painting.n - a.painting.n;
  const js = calls > 0 ? (b.painting.ms - a.painting.ms) / calls : 0;
  return {ms: b.workMs, max: b.workMsMax, paint: b.paintMs, js, fps: (b.drawn - a.drawn) / ((Date.now() - t0) / 1000)};
}

async function tap(page, name) {
  const at = await until(async () => { const g = await page.evaluate(() => Module.hsGame()); return g.taps && g.taps[name]; });
  await page.touchscreen.tap(at[0] / 2, (1280 - at[1]) / 2);
}

async function frameWork(url, throttle) {
  const browser = await launch();
  try {
    const page = await phone(browser, throttle);
    await page.evaluateOnNewDocument(paintTimer);
    await page.goto(url + '?seed=5', {waitUntil: 'load'});
    await until(async () => (await page.evaluate(() => window.Module && Module.calledRun && Module.hsGame().scene)) === 1);
    const menu = await work(page, 2000);
    await page.goto(url + '?seed=5&play=arcade', {waitUntil: 'load'});
    await until(async () => (await page.evaluate(() => window.Module && Module.calledRun && Module.hsGame().scene)) === 3);
    await tap(page, 'start');
    await until(async () => (await page.evaluate(() => Module.hsGame().scene)) === 2);
    await tap(page, 'tutorial').catch(() => {});
    const run = await work(page, 1500);
    await page.goto(url + '?seed=5&play=arcade&start-level=650', {waitUntil: 'load'});
    await until(async () => (await page.evaluate(() => window.Module && Module.calledRun && Module.hsGame().scene)) === 3);
    await tap(page, 'start');
    await until(async () => (await page.evaluate(() => Module.hsGame().scene)) === 2);
    const flight = await work(page, 1000);
    return {menu, run, flight};
  } finally { await browser.close(); }
}

// The first frame of each site, their runs taking turns, at 1x and 4x.
async function firstFrames(urls) {
  for (const throttle of [1, 4]) {
    const runs = urls.map(() => []);
    for (let i = 0; i < RUNS; ++i)
      for (let s = 0; s < urls.length; ++s) runs[s].push(await firstFrame(urls[s], throttle));
    runs.forEach((r, s) => {
      const times = r.map((t) => t.first);
      const which = urls.length > 1 ? ` (${sites[s]})` : '';
      console.log(`navigation to the first frame at ${throttle}x${which}: median ${median(times).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(', ')})`);
      console.log(`  steps at ${throttle}x (ms from navigation, medians): ${split(r)}`);
    });
  }
}

// The work a frame of each site, their runs taking turns, at 1x and 4x.
async function frameWorks(urls) {
  for (const throttle of (process.env.HOPSPIRE_THROTTLES || '1,4').split(',').map(Number)) {
    const runs = urls.map(() => []);
    for (let i = 0; i < RUNS; ++i)
      for (let s = 0; s < urls.length; ++s) runs[s].push(await frameWork(urls[s], throttle));
    runs.forEach((r, s) => {
      const which = urls.length > 1 ? ` (${sites[s]})` : '';
      for (const scene of ['menu', 'run', 'flight'])
        console.log(`game work per frame at ${throttle}x, ${scene}${which}: median ${median(r.map((x) => x[scene].ms)).toFixed(2)} ms` +
                    ` (peak ${median(r.map((x) => x[scene].max)).toFixed(1)} ms; drawing ${median(r.map((x) => x[scene].paint)).toFixed(2)} ms,` +
                    ` of which the page's painting call ${median(r.map((x) => x[scene].js)).toFixed(2)} ms), ${median(r.map((x) => x[scene].fps)).toFixed(0)} frames/s`);
    });
  }
}

(async () => {
  if (firstFrameOnly || workOnly) {
    const served = await Promise.all(sites.map(serve));
    if (firstFrameOnly) await firstFrames(served.map((s) => s.url));
    else await frameWorks(served.map((s) => s.url));
    for (const s of served) s.server.close();
    return;
  }
  const {server, sent, url} = await serve(sites[0]);
  // A first visit: everything the page and its service worker download, until the worker has cached the site.
  {
    const browser = await launch();
    const page = await phone(browser, 1);
    await page.goto(url, {waitUntil: 'load'});
    await until(() => page.evaluate(() => navigator.serviceWorker.ready.then(() => !!window.Module && !!Module.hsFirstFrameMs)));
    await sleep(1500);
    await browser.close();
    const total = sent.reduce((s, f) => s + f.bytes, 0);
    console.log(`first visit: ${(total / 1024).toFixed(1)} KB gzipped in ${sent.length} downloads`);
    for (const f of sent) console.log(`  ${f.path} ${(f.bytes / 1024).toFixed(1)} KB`);
  }
  await firstFrames([url]);
  await frameWorks([url]);
  console.log('smallest buttons showing (360 x 640 page): ' + [...new Set(smallest)].join('; '));
  server.close();
})().catch((e) => { console.error(e); process.exit(1); });
