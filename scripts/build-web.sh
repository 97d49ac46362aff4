#!/usr/bin/env bash
# Builds the browser version into build-web/site/: installs what it needs (Debian's emscripten and
# binaryen), compiles the game with emscripten in build-web/cmake/, rasterises the icons from the game's own
# icon with the desktop build's SVG reader, and lays out the page, its manifest and its service worker.
# The site is plain files: put build-web/site/ on any static web host.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-packages.sh
install_packages emscripten binaryen nodejs cmake ninja-build nlohmann-json3-dev zopfli
command -v npm >/dev/null 2>&1 || install_packages npm
# terser (from npm, pinned by scripts/web-tools/package-lock.json) minifies the page's JavaScript.
if [ ! -f scripts/web-tools/node_modules/terser/package.json ] ||
  [ scripts/web-tools/package-lock.json -nt scripts/web-tools/node_modules/.package-lock.json ]; then
  (cd scripts/web-tools && npm ci --no-audit --no-fund --loglevel=error)
fi
# Debian's emscripten finds its node modules (acorn and the rest) here when it links.
export NODE_PATH=/usr/share/nodejs
jobs=${HOPSPIRE_JOBS:-$(nproc 2>/dev/null || echo 2)}
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

emcmake cmake -S . -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-fwasm-exceptions -flto" -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG" "${launcher[@]}" >/dev/null
cmake --build build-web/cmake --parallel "$jobs" --target hopspire-web
# page.js opens the saves' IndexedDB database itself, before the runtime has loaded, as the runtime's
# IndexedDB file system opens it (its version, its store): a runtime that changed them would not match.
if ! grep -q 'DB_VERSION:21,DB_STORE_NAME:"FILE_DATA"' build-web/cmake/app/web/hopspire.js; then
  echo "build-web.sh: the runtime's IndexedDB store is no longer version 21 \"FILE_DATA\"; update page.js" >&2
  exit 1
fi

# The icons come from the desktop build's SVG reader (the one the game draws with).
if [ ! -x build/app/desktop/hopspire-svg-to-png ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build build --parallel "$jobs" --target hopspire-svg-to-png
fi

site=build-web/site
stage=build-web/site.new
rm -rf "$stage"
mkdir -p "$stage"
cp app/web/site/manifest.webmanifest "$stage/"
cp build-web/cmake/app/web/hopspire.data "$stage/"
# One more size pass of binaryen over what emscripten linked (its features as the browser runs them).
wasm-opt build-web/cmake/app/web/hopspire.wasm -Oz --enable-exception-handling --enable-sign-ext \
  --enable-mutable-globals -o "$stage/hopspire.wasm"
# The scripts minified (local names shortened, dead code dropped; the names the page and the wasm share are
# kept): the phone downloads every byte before the first frame.
minify() { node scripts/web-tools/node_modules/terser/bin/terser "$1" --compress passes=2 --mangle --ecma 2017 -o "$2"; }
minify build-web/cmake/app/web/hopspire.js "$stage/hopspire.js"
# The page's own script goes into the page itself: it starts the wasm's compile and the saves' database,
# so it runs as the page is read, with no download of its own to wait for first.
minify app/web/site/page.js "$stage/page.js"
node -e 'const fs = require("fs"); const [page, script, out] = process.argv.slice(1);
  const html = fs.readFileSync(page, "utf8"), tag = "<script src=\"page.js\"></script>";
  if (!html.includes(tag)) throw new Error(page + " has no " + tag);
  fs.writeFileSync(out, html.replace(tag, () => "<script>" + fs.readFileSync(script, "utf8").trim() + "</script>"));' \
  app/web/site/index.html "$stage/page.js" "$stage/index.html"
rm "$stage/page.js"
# The page's own icon is the game's SVG (a tenth of the PNG's bytes); the PNGs are for installing.
cp content/Sprites/App/Icon.svg "$stage/icon.svg"
for size in 192 512; do
  build/app/desktop/hopspire-svg-to-png content/Sprites/App/Icon.svg "$stage/icon-$size.png" "$size"
done

# The service worker caches exactly this version's files; its name changes with their contents, so a new
# build replaces the offline copy on the next visit.
# (The PNG icons are only for installing, which is done online.)
files=(index.html manifest.webmanifest hopspire.js hopspire.wasm hopspire.data icon.svg)
version="$(sed -n 's/^project(hopspire VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-$(cd "$stage" && cat "${files[@]}" icon-192.png icon-512.png | sha256sum | cut -c1-12)"
list="'./'"
# The page is cached once, as ./ (the address it is opened by); the worker answers index.html with it.
for f in "${files[@]:1}"; do list+=", '$f'"; done
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$list|" app/web/site/sw.js >"$stage/sw.js.in"
minify "$stage/sw.js.in" "$stage/sw.js"
rm "$stage/sw.js.in"

# Each file also compressed ahead, as tightly as gzip allows (zopfli): a host that serves .gz files as they
# are (nginx's gzip_static, most static hosts) sends those; serve-web.sh does.
for f in "${files[@]}" sw.js; do zopfli --i15 -c "$stage/$f" >"$stage/$f.gz"; done

rm -rf "$site"
mv "$stage" "$site"
echo "built $site (version $version): $(du -sh "$site" | cut -f1) in $(ls "$site" | wc -l) files"
