// The browser build in Debian's chromium, headless, as a 360 x 640 touch phone: serves build-web/site on a
// free loopback port and walks the table of steps below, each as a player (or the page's host) would.
// Usage: node web_test.js SOURCE_ROOT HOPSPIRE_EXE WORK_DIR
'use strict';
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [root, hopspire, work] = process.argv.slice(2);
if (!root || !hopspire || !work) {
  console.error('usage: node web_test.js SOURCE_ROOT HOPSPIRE_EXE WORK_DIR');
  process.exit(2);
}
fs.mkdirSync(work, {recursive: true});
const chromium = process.env.HOPSPIRE_CHROMIUM || '/usr/bin/chromium';
const SEED = 5;
// The menu's panel and mode buttons (CSS pixels of the 360 x 640 page): opaque, so the demo climb moving
// behind them does not count. A browser's SVG and text rasterisers are not the desktop's, so a pixel counts as
// different only past 48 of 255 in a channel, and at most 4 % of them may differ.
const MENU_REGIONS = [[45, 125, 270, 330], [15, 498, 330, 120]];
const PIXEL_TOLERANCE = 48, SHARE_TOLERANCE = 0.04;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, fn, timeoutMs = 15000, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await fn();
    if (last) return last;
    await sleep(everyMs);
  }
  throw new Error('timed out waiting for ' + what);
}

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('bash', [path.join(root, 'scripts/serve-web.sh'), '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    server.stdout.once('data', (d) => resolve({server, url: String(d).trim()}));
    server.once('exit', (code) => reject(new Error('the site server stopped: ' + code)));
  });
}

async function launch(extra = []) {
  // A profile of its own, removed when the browser closes.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hopspire-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile].concat(extra);
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args, ignoreDefaultArgs: ['--headless=new']});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

async function phone(browser, lines) {
  const page = await browser.newPage();
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  return page;
}

const status = (page) => page.evaluate(() => Module.hsStatus());
const game = (page) => page.evaluate(() => Module.hsGame());

// Waits for the first frame, then for the scene and for the pictures to have been decoded a while.
async function open(page, url, scene) {
  await page.goto(url, {waitUntil: 'load'});
  await until('the first frame', () => page.evaluate(() => window.Module && Module.hsFirstFrameMs));
  await until('scene ' + scene, async () => (await game(page)).scene === scene, 20000);
}

// Layout units (720 x 1280 from the lower left) to the page's CSS pixels, through the letterbox.
async function cssOf(page, at) {
  return page.evaluate((x, y) => {
    const r = document.getElementById('game').getBoundingClientRect();
    const s = Math.min(r.width / 720, r.height / 1280);
    return {x: r.left + (r.width - 720 * s) / 2 + x * s, y: r.top + (r.height - 1280 * s) / 2 + (1280 - y) * s};
  }, at[0], at[1]);
}

// A finger on the glass for a moment, as a quick tap on a phone.
async function touch(page, at, holdMs = 90) {
  const p = await cssOf(page, at);
  await page.touchscreen.touchStart(p.x, p.y);
  await sleep(holdMs);
  await page.touchscreen.touchEnd();
}

// Taps a button once it shows and has stopped moving (panels open with an animation).
async function tapWhenShown(page, name, timeoutMs = 15000) {
  let last = null;
  const at = await until(name + ' to show', async () => {
    const s = await game(page);
    const now = s.taps && s.taps[name] ? JSON.stringify(s.taps[name]) : null;
    const settled = now && now === last;
    last = now;
    return settled ? s.taps[name] : null;
  }, timeoutMs, 150);
  await touch(page, at);
}

async function compareImages(page, a, b, regions) {
  return page.evaluate(async (a, b, regions, tol) => {
    const load = (src) => new Promise((res, rej) => { const i = new Image(); i.onload = () => res(i); i.onerror = rej; i.src = src; });
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const x = c.getContext('2d');
      x.drawImage(img, 0, 0);
      return x.getImageData(0, 0, c.width, c.height);
    };
    const A = pixels(await load(a)), B = pixels(await load(b));
    if (A.width !== B.width || A.height !== B.height) return {error: `sizes ${A.width}x${A.height} and ${B.width}x${B.height}`};
    let differ = 0, total = 0, sum = 0;
    for (const [x0, y0, w, h] of regions)
      for (let y = y0; y < y0 + h; ++y)
        for (let x = x0; x < x0 + w; ++x) {
          const i = (y * A.width + x) * 4;
          const d = Math.max(Math.abs(A.data[i] - B.data[i]), Math.abs(A.data[i + 1] - B.data[i + 1]),
                             Math.abs(A.data[i + 2] - B.data[i + 2]));
          sum += d; ++total;
          if (d > tol) ++differ;
        }
    return {share: differ / total, mean: sum / total};
  }, 'data:image/png;base64,' + fs.readFileSync(a).toString('base64'),
     'data:image/png;base64,' + fs.readFileSync(b).toString('base64'), regions, PIXEL_TOLERANCE);
}

function desktop(args) {
  return execFileSync(hopspire, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe']});
}

function endLine(lines) {
  for (const l of lines) {
    if (!l.startsWith('{')) continue;
    try {
      const j = JSON.parse(l);
      if ('cause' in j && 'level' in j) return j;
    } catch (e) { /* not the end line */ }
  }
  return null;
}

// One hop in the direction that lands on a platform (or, with `fall`, the one that does not); true when the
// player left its place.
async function hop(page, by, fall = false) {
  const before = await game(page);
  const free = (d) => before.ahead.indexOf(before.column + d) < 0;
  const d = fall ? (free(1) ? 1 : free(-1) ? -1 : 0) : (free(1) ? -1 : 1);
  if (d === 0) return null;
  await by(d);
  await until('the hop', async () => {
    const s = await game(page);
    return s.runEnded || s.level !== before.level || !s.player || s.player[0] !== before.player[0];
  }, 3000);
  await until('the landing', async () => {
    const s = await game(page);
    return s.runEnded || s.level !== before.level;
  }, fall ? 10000 : 3000).catch(async (e) => {
    throw new Error(e.message + ' from ' + JSON.stringify(before) + ' to ' + JSON.stringify(await game(page)));
  });
  return d;
}

async function main() {
  const {server, url} = await serve();
  const results = [];
  const browser = await launch();
  const lines = [];
  const page = await phone(browser, lines);
  const site = url + '?seed=' + SEED + '&json=1';
  let end = null;

  const steps = [
    ['the menu draws as the desktop draws it', async () => {
      await open(page, site, 1);
      await sleep(3000);  // every picture of the menu decoded, the panels settled
      await page.screenshot({path: path.join(work, 'menu.png')});
      const data = fs.mkdtempSync(path.join(work, 'desktop-'));
      desktop(['--data-dir', data, '--seed', String(SEED), '--size', '360x640', '--frames', '300',
               '--screenshot', path.join(work, 'menu-desktop.png')]);
      const blank = await browser.newPage();
      const d = await compareImages(blank, path.join(work, 'menu.png'), path.join(work, 'menu-desktop.png'), MENU_REGIONS);
      await blank.close();
      if (d.error) throw new Error(d.error);
      console.log(`  ${(d.share * 100).toFixed(2)} % of the panel's pixels differ by more than ${PIXEL_TOLERANCE}; mean difference ${d.mean.toFixed(2)}`);
      if (d.share > SHARE_TOLERANCE) throw new Error(`${(d.share * 100).toFixed(1)} % of the pixels differ (at most ${SHARE_TOLERANCE * 100} %)`);
    }],
    ['taps start a run', async () => {
      await tapWhenShown(page, 'arcade');
      await until('the game-loading screen', async () => (await game(page)).scene === 3);
      // A phone has no keys: the wording names taps only.
      const en = JSON.parse(fs.readFileSync(path.join(root, 'content/Localization/LanguageObjects/EN.json'), 'utf8'));
      const ready = await until('the loading screen to be ready', async () => (await game(page)).loadingText);
      if (ready !== en.ui_text_loading_complete) throw new Error(`the loading screen says "${ready}"`);
      await tapWhenShown(page, 'start');
      await until('the run', async () => (await game(page)).scene === 2);
      const left = await until('the tutorial', async () => (await game(page)).tutorialLeft);
      if (left !== en.tut_left) throw new Error(`the tutorial says "${left}"`);
      // The first run's tutorial goes with its button.
      // A tap that lands while a loaded page is still busy can fall between two of the button's frames;
      // a player taps again, and so does the test (a few times at most).
      for (let attempt = 1; ; ++attempt) {
        await tapWhenShown(page, 'tutorial');
        try {
          await until('the tutorial to close', async () => !(await game(page)).taps.tutorial, 4000);
          break;
        } catch (e) {
          if (attempt >= 4) throw e;
        }
      }
      await until('the run to be ready', async () => {
        const g = await game(page);
        return g.player && g.ahead && g.ahead.length > 0 && g.taps.left && g.taps.right;
      });
      await sleep(800);
    }],
    ['a touch on a jump button hops', async () => {
      const before = (await game(page)).level;
      const d = await hop(page, async (d) => {
        const g = await game(page);
        await touch(page, d < 0 ? g.taps.left : g.taps.right);
      });
      const after = await game(page);
      if (after.level !== before + 1) throw new Error(`level ${after.level} after a hop from ${before} (${d})`);
      await page.screenshot({path: path.join(work, 'run.png')});
    }],
    ['a tap shorter than a frame hops once', async () => {
      const before = (await game(page)).level;
      await hop(page, async (d) => {
        const g = await game(page);
        const p = await cssOf(page, d < 0 ? g.taps.left : g.taps.right);
        // Down and up in one task: no frame can come between them.
        await page.evaluate((x, y) => {
          const c = document.getElementById('game');
          const e = {pointerId: 7, pointerType: 'touch', clientX: x, clientY: y, bubbles: true, cancelable: true};
          c.dispatchEvent(new PointerEvent('pointerdown', e));
          c.dispatchEvent(new PointerEvent('pointerup', e));
        }, p.x, p.y);
      });
      await sleep(500);
      const after = await game(page);
      if (after.level !== before + 1) throw new Error(`level ${after.level} after one short tap from ${before}`);
    }],
    ['a key hops', async () => {
      const before = (await game(page)).level;
      await hop(page, async (d) => {
        const key = d < 0 ? 'ArrowLeft' : 'ArrowRight';
        await page.keyboard.down(key);
        await sleep(60);
        await page.keyboard.up(key);
      });
      const after = await game(page);
      if (after.level !== before + 1) throw new Error(`level ${after.level} after a hop from ${before}`);
    }],
    ['a hidden page pauses', async () => {
      const setHidden = (hidden) => page.evaluate((hidden) => {
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (hidden ? 'hidden' : 'visible')});
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await setHidden(true);
      const a = await status(page);
      await sleep(700);
      const b = await status(page);
      if (!b.hidden || b.frames !== a.frames || b.time !== a.time) throw new Error('the game went on while hidden: ' + JSON.stringify([a, b]));
      await setHidden(false);
      await until('the game to pause itself', async () => (await status(page)).timeScale === 0, 3000);
      // Once its panel has opened the paused screen shows nothing new: it is not painted again, and its frames
      // come at the resting rate (20 a second) rather than 60, as on the desktop.
      const still = await until('the paused screen to rest', async () => {
        const a = await status(page);
        await sleep(1000);
        const b = await status(page);
        return b.drawn === a.drawn && b.frames > a.frames && b.frames - a.frames <= 30 ? [a, b] : null;
      }, 8000, 0).catch((e) => { throw new Error(e.message + ' (drawn and frames must stay still and slow)'); });
      // Escape resumes, as on the desktop, and wakes the loop.
      await page.keyboard.press('Escape');
      await until('the run to go on', async () => (await status(page)).timeScale > 0, 3000);
      await sleep(400);
      const going = await status(page);
      await sleep(1000);
      const gone = await status(page);
      if (gone.drawn - going.drawn < 30)
        throw new Error(`${gone.drawn - going.drawn} frames painted in the second after resuming, after ${JSON.stringify(still)}`);
    }],
    ['the run ends and its end line has the fields of --json', async () => {
      for (let i = 0; i < 40 && !(await game(page)).runEnded; ++i)
        await hop(page, async (d) => {
          const g = await game(page);
          await touch(page, d < 0 ? g.taps.left : g.taps.right);
        }, true);
      end = await until('the end line', async () => endLine(lines), 20000);
      const data = fs.mkdtempSync(path.join(work, 'desktop-'));
      const line = desktop(['--headless', '--data-dir', data, '--seed', String(SEED), '--play', 'arcade', '--json']);
      const want = Object.keys(JSON.parse(line.trim().split('\n').pop())).sort();
      const got = Object.keys(end).sort();
      if (want.join() !== got.join()) throw new Error(`fields ${got} but the desktop prints ${want}`);
      if (end.level < 2) throw new Error('the run ended at level ' + end.level);
    }],
    ['the result is still there after a reload', async () => {
      // Through the end menu as a player: no advert, every box opened, the result.
      await until('the result', async () => {
        const g = await game(page);
        if (g.resultShown) return true;
        const t = g.taps || {};
        const next = t.declineOffer || t.box || t.bonusDone;
        if (next) { await touch(page, next); await sleep(500); }
        return false;
      }, 30000, 300);
      await until('a save to reach the browser storage', () => page.evaluate(() => Module.hsSyncs > 0), 5000);
      await sleep(300);
      await open(page, site, 1);
      const g = await game(page);
      if (g.bestArcade !== end.level) throw new Error(`best Arcade level ${g.bestArcade} after the reload, the run reached ${end.level}`);
    }],
    ['the page reloads offline from its service worker', async () => {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await until('the service worker to control the page', () => page.evaluate(() => !!navigator.serviceWorker.controller));
      await page.setOfflineMode(true);
      try {
        const response = await page.goto(site, {waitUntil: 'load'});
        if (!response.fromServiceWorker()) throw new Error('the page did not come from the service worker');
        await until('the first frame offline', () => page.evaluate(() => window.Module && Module.hsFirstFrameMs));
        await until('the menu offline', async () => (await game(page)).scene === 1, 20000);
      } finally {
        await page.setOfflineMode(false);
      }
    }],
    ['Chinese when the browser asks for zh-CN', async () => {
      const zh = await launch(['--accept-lang=zh-CN']);
      try {
        const p = await phone(zh, []);
        await open(p, url + '?seed=' + SEED, 1);
        const g = await game(p);
        if (g.language !== 'zh-CN') throw new Error('the game speaks ' + g.language);
        await sleep(2500);
        await p.screenshot({path: path.join(work, 'menu-zh.png')});
      } finally {
        await zh.close();
      }
    }],
    ['walls with masked layers are painted whole', async () => {
      // From level 200 on the walls carry texture layers cut by the wall's shape: the page reads each such
      // quad with its mask as one operation. Misread, the rest of the frame (the interface last of all) stays
      // unpainted and the page reports an operation it does not know.
      const said = [];
      const p = await phone(browser, said);
      try {
        await open(p, url + '?seed=' + SEED + '&play=arcade&start-level=250', 3);
        await tapWhenShown(p, 'start');
        await until('the flight to land at level 250', async () => {
          const g = await game(p);
          return g.scene === 2 && g.level >= 250;
        }, 60000, 200);
        await sleep(1500);
        const bad = said.filter((l) => /paint operation|pageerror/.test(l));
        if (bad.length) throw new Error(bad[0]);
        // Distinct colours of a region of the page's canvas (CSS pixels): a flat sky has one or two.
        const colours = (x, y, w, h) => p.evaluate((x, y, w, h) => {
          const c = document.getElementById('game'), r = c.getBoundingClientRect(), k = c.width / r.width;
          const t = document.createElement('canvas');
          t.width = Math.round(w * k), t.height = Math.round(h * k);
          t.getContext('2d').drawImage(c, x * k, y * k, w * k, h * k, 0, 0, t.width, t.height);
          const d = t.getContext('2d').getImageData(0, 0, t.width, t.height).data, seen = new Set();
          for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
          return seen.size;
        }, x, y, w, h);
        const pause = await colours(14, 14, 48, 48), walls = await colours(0, 80, 360, 480);
        if (pause < 8) throw new Error(`the pause button's corner shows ${pause} colours: the frame was not painted whole`);
        if (walls < 40) throw new Error(`the climb shows ${walls} colours: its walls were not painted`);
      } finally {
        await p.close();
      }
    }],
    ['a replay recorded on the desktop ends the same in the browser', async () => {
      const data = fs.mkdtempSync(path.join(work, 'desktop-'));
      const replay = path.join(work, 'desktop.replay.json');
      // Hops right and left by turns from the first frame of the run until one lands on nothing.
      const script = path.join(work, 'zigzag.txt');
      let text = '';
      for (let i = 1; i <= 60; ++i) text += `${i * 30} key ${i % 2 ? 'right' : 'left'} down\n${i * 30 + 3} key ${i % 2 ? 'right' : 'left'} up\n`;
      fs.writeFileSync(script, text);
      desktop(['--headless', '--data-dir', data, '--seed', '11', '--play', 'arcade', '--script', script, '--record', replay]);
      const want = JSON.parse(desktop(['--headless', '--replay', replay, '--json']).trim().split('\n').pop());
      const ctx = await browser.createBrowserContext();
      try {
        const p = await ctx.newPage();
        await p.setViewport({width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
        const got = [];
        p.on('console', (m) => got.push(m.text()));
        await p.setRequestInterception(true);
        p.on('request', (r) => r.url().endsWith('/desktop.replay.json')
          ? r.respond({status: 200, contentType: 'application/json', body: fs.readFileSync(replay)}) : r.continue());
        await p.goto(url + '?json=1&replay=desktop.replay.json', {waitUntil: 'load'});
        const line = await until('the replay to end', async () => endLine(got), 120000, 200).catch((e) => {
          throw new Error(e.message + '; the page said:\n    ' + got.slice(-6).join('\n    '));
        });
        const differs = got.filter((l) => l.indexOf('ended differently') >= 0);
        if (differs.length) throw new Error(differs[0]);
        // framesRun counts every frame the page ran, before the replay's first frame too, which the browser
        // takes at its own pace; the run itself (its frames included) must be the same.
        delete line.framesRun;
        delete want.framesRun;
        if (JSON.stringify(line) !== JSON.stringify(want))
          throw new Error(`the browser ended ${JSON.stringify(line)}, the desktop ${JSON.stringify(want)}`);
      } finally {
        await ctx.close();
      }
    }],
    ['a sound recipe broken in the content stops the page with one line naming file and field', async () => {
      // The recipes are read one a frame after the first frame: one broken in the pack (its length kept, so
      // the pack's index still holds) stops the game as a broken one at start-up does, with the same line.
      const pack = fs.readFileSync(path.join(root, 'build-web/site/hopspire.data'));
      const from = Buffer.from('{"waveform":"saw","frequency":330,');
      const at = pack.indexOf(from);
      if (at < 0 || pack.indexOf(from, at + 1) >= 0) throw new Error('the tone to break is not in the pack once');
      Buffer.from('{"waveform":"sow"').copy(pack, at);
      const fresh = await launch();
      try {
        const own = [];
        const p = await phone(fresh, own);
        await p.setRequestInterception(true);
        p.on('request', (r) => (r.url().endsWith('/hopspire.data')
                                    ? r.respond({status: 200, contentType: 'application/octet-stream', body: pack})
                                    : r.continue()));
        await p.goto(url, {waitUntil: 'load'});
        const shown = await until('the page to stop', () => p.evaluate(() => {
          const m = document.getElementById('message');
          return !m.hidden && m.textContent;
        }), 20000);
        const line = "hopspire: bad content: content/Sounds/UpgradeStats.json: field 'tones[0].waveform' must be one of";
        if (!shown.startsWith(line)) throw new Error(`the page says "${shown}"`);
        if (!own.some((l) => l.startsWith(line))) throw new Error('the line is not on the console');
        if (!(await p.evaluate(() => Module.hsFirstFrameMs > 0))) throw new Error('no frame was drawn before the sounds were read');
        const status = await p.evaluate(() => Module.hsStatus());
        await sleep(300);
        if ((await p.evaluate(() => Module.hsStatus())).frames !== status.frames) throw new Error('the frames go on');
      } finally { await fresh.close(); }
    }],
    ['without the browser\'s storage the page says so', async () => {
      const fresh = await launch();
      try {
        const p = await phone(fresh, []);
        await p.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', {value: undefined}));
        await p.goto(url, {waitUntil: 'load'});
        const shown = await until('the message', () => p.evaluate(() => {
          const m = document.getElementById('message');
          return !m.hidden && m.textContent;
        }));
        if (!shown.startsWith('Hopspire needs the browser\'s storage')) throw new Error(`the page says "${shown}"`);
      } finally { await fresh.close(); }
    }],
  ];

  for (const [name, step] of steps) {
    const started = Date.now();
    try {
      await step();
      results.push(true);
      console.log(`ok - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      results.push(false);
      console.log(`not ok - ${name}: ${e.message}`);
      const tail = lines.slice(-8);
      if (tail.length) console.log('  last console lines:\n    ' + tail.join('\n    '));
      await page.screenshot({path: path.join(work, 'failed-' + results.length + '.png')}).catch(() => {});
    }
  }
  await browser.close();
  server.kill();
  const failed = results.filter((r) => !r).length;
  console.log(failed ? `${failed} of ${results.length} steps failed` : `all ${results.length} steps passed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => { console.error(e); process.exit(1); });
