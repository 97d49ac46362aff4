#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (g++) in build-asan/ and runs the
# tests there: the first error stops its test program. Leaks of the start-up caches of fontconfig and SDL
# are suppressed by name (scripts/sanitizers/lsan.supp). The browser test, the emscripten check and the
# cluster test (labels web, portable and cluster) are left out. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
# -O1 with line tables, as the sanitizers advise: reports keep files and lines, and the build takes about
# 40 % less time than -O2 -g.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOPSPIRE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build build-asan --parallel "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizers/lsan.supp:print_suppressions=0"
# The browser test runs no native code of this build, the portable check only compiles with emscripten, and
# the cluster test is about Slurm's daemons around the simulator: the plain suite has run all three already.
ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -LE "web|portable|cluster" "$@"
