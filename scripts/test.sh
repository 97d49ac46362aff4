#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# The browser build, before the suite, so that its test (label web) finds the site up to date.
bash scripts/install-web-deps.sh
bash scripts/build-web.sh
# The cluster test (label cluster) starts its own one-node Slurm: its packages.
bash scripts/install-cluster-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Tests that open SDL use its dummy drivers: no display or sound card is needed.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The browser build above compiled every source of the engine, the vocabulary, the game folders and the
# content with emscripten, which is what the portable test (label portable) reads again when there is no
# browser build: `ctest --test-dir build -L portable` runs it on its own.
ctest --test-dir build --output-on-failure --parallel "$jobs" -LE portable "$@"
