// Starts the game on the page: checks that the browser can run it, turns the query string into the
// game's options, keeps the saves folder in IndexedDB, loads hopspire.js and registers the service worker
// that lets the game start offline after its first visit.
(function () {
  'use strict';
  var canvas = document.getElementById('game');
  var loading = document.getElementById('loading');
  var message = document.getElementById('message');

  // The game's log lines wait for its first frame (or its failure): writing to the console costs, the more
  // so with developer tools attached, and nothing needs them sooner. In order, all of them, after that.
  var held = [];
  function log(write) {
    return function (line) {
      if (held) held.push([write, line]);
      else write.call(console, line);
    };
  }
  function release() {
    var lines = held || [];
    held = null;
    lines.forEach(function (l) { l[0].call(console, l[1]); });
  }

  function fail(text) {
    release();
    loading.hidden = true;
    canvas.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('Hopspire needs a browser that runs WebAssembly. Please open it in a current Chrome, Firefox, Safari or Edge.');
    return;
  }

  // The first of the player's languages that the game speaks; none: the game's default.
  function language(list) {
    for (var i = 0; i < list.length; ++i) {
      var l = String(list[i] || '').toLowerCase();
      if (l.indexOf('zh') === 0) return 'zh-CN';
      if (l.indexOf('en') === 0) return 'en';
    }
    return '';
  }

  var query = new URLSearchParams(location.search);
  var args = [];
  var seed = query.get('seed');
  if (seed !== null) args.push('--seed', seed);
  var lang = query.get('lang') || language(navigator.languages || [navigator.language]);
  if (lang) args.push('--lang', lang);
  if (query.get('json') === '1') args.push('--json');
  // A run straight from start-up, as on the command line: ?play=arcade&character=molly&start-level=650.
  ['play', 'character', 'start-level'].forEach(function (name) {
    var v = query.get(name);
    if (v !== null) args.push('--' + name, v);
  });
  // The day's climb, as hopspire --daily [--date YYYY-MM-DD]: ?daily=1&date=2027-01-02.
  if (query.get('daily') === '1') args.push('--daily');
  if (query.get('date') !== null) args.push('--date', query.get('date'));
  // Files named by URL are fetched into the game's file system before it starts.
  var fetched = [];
  [['script', '--script', '/tmp/input-script.txt'], ['replay', '--replay', '/tmp/replay.json']].forEach(function (f) {
    var url = query.get(f[0]);
    if (url) { fetched.push({url: url, path: f[2]}); args.push(f[1], f[2]); }
  });

  // The wasm compiles from here on, while hopspire.js downloads and runs (the page's preload has its download
  // under way already): the compile is the longest step before main.
  var compiled = (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetch('hopspire.wasm')) : Promise.reject()).catch(function () {
    // A host that sends the wasm under another type, or a browser that cannot compile it as it arrives:
    // compiled from its bytes instead.
    return fetch('hopspire.wasm').then(function (r) { return r.arrayBuffer(); }).then(WebAssembly.compile);
  });

  // Progress lives in the browser's storage: without it the game would lose every run, so it says so. The
  // saves' database is opened here, at once: its first opening waits on the disk, on a first visit longer
  // than anything else before main. It is the one the runtime's IndexedDB file system would open (named
  // after the folder, its version, its store of files with their timestamp index: build-web.sh checks the
  // runtime still has those) and is handed to it; main runs once the saves are read from it.
  var noStorage = 'Hopspire needs the browser\'s storage to keep your progress. Allow this site to keep data, or leave private browsing, and reload.';
  var saves = new Promise(function (resolve, reject) {
    var open = indexedDB.open('/persistent', 21);
    open.onupgradeneeded = function () {
      var db = open.result;
      var files = db.objectStoreNames.contains('FILE_DATA') ? open.transaction.objectStore('FILE_DATA') : db.createObjectStore('FILE_DATA');
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
    };
    open.onsuccess = function () { resolve(open.result); };
    open.onerror = reject;
  });
  saves.catch(function () { fail(noStorage); });

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: log(console.log),
    printErr: log(console.warn),
    onFatal: fail,
    onFirstFrame: function () {
      release();
      loading.hidden = true;
      canvas.focus();
      // The offline copy is made once the game shows: its downloads do not hold up the first frame.
      setTimeout(registerWorker, 500);
    },
    // The game's state, for tools and tests (scene, run, best levels, language, where its buttons are).
    hsGame: function () { return JSON.parse(Module.UTF8ToString(Module._hs_game_status())); },
    onAbort: function (what) { fail('Hopspire stopped: ' + what + '. Reload the page to start again.'); },
    // Called by hopspire.js as soon as it runs (its file system is made by then): the saves are read and
    // the files named by URL fetched while the wasm finishes compiling, not after it.
    instantiateWasm: function (imports, receive) {
      FS.mkdir('/persistent');
      FS.mount(IDBFS, {}, '/persistent');
      addRunDependency('saves');
      saves.then(function (db) {
        IDBFS.dbs['/persistent'] = db;
        FS.syncfs(true, function (err) {
          if (err) {
            fail('Hopspire cannot read its saved progress from this browser\'s storage (' + err + '). ' +
                 'Allow this site to keep data, or leave private browsing, and reload.');
            return;
          }
          removeRunDependency('saves');
        });
      });
      fetched.forEach(function (f) {
        addRunDependency(f.path);
        fetch(f.url).then(function (r) {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.text();
        }).then(function (text) {
          FS.writeFile(f.path, text);
          removeRunDependency(f.path);
        }, function (err) { fail('Hopspire could not load ' + f.url + ': ' + err.message); });
      });
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (err) { fail('Hopspire could not be loaded (' + err + '). Check the connection and reload.'); });
      return {};
    },
  };

  function start() {
    var s = document.createElement('script');
    s.src = 'hopspire.js';
    s.async = true;
    s.onerror = function () { fail('Hopspire could not be loaded. Check the connection and reload.'); };
    document.body.appendChild(s);
  }

  function registerWorker() {
    if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === '127.0.0.1' ||
                                         location.hostname === 'localhost')) {
      navigator.serviceWorker.register('sw.js').catch(function (err) { console.warn('hopspire: no offline copy: ' + err); });
    }
  }

  start();
})();
