#!/usr/bin/env bash
# Installs what the browser build and its test need, only what is missing: Debian's emscripten, binaryen
# and chromium, node and npm when there is none, and puppeteer-core from tests/web's lockfile (it drives the
# installed chromium; no browser is downloaded). Idempotent; uses sudo for apt-get when not root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-packages.sh
install_packages emscripten binaryen chromium fonts-dejavu-core fonts-wqy-microhei
command -v node >/dev/null 2>&1 || install_packages nodejs
command -v npm >/dev/null 2>&1 || install_packages npm
cd tests/web
if [ ! -f node_modules/puppeteer-core/package.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
