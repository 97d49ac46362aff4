#!/usr/bin/env bash
# Configures and builds everything in build/ (installing missing packages first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Line tables (-g1) rather than full debug information: backtraces keep their files and lines, and the
# build takes about a quarter less time.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  >/dev/null
cmake --build build --parallel "$jobs"
