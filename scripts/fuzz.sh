#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS]: builds every libFuzzer target with clang, AddressSanitizer and UBSan in
# build-fuzz/, and runs them side by side, each for SECONDS (default 60), as many at once as there are
# cores (FUZZ_JOBS=N to choose). Each target starts from its seeds in fuzz/corpus/<target> and keeps what it
# finds in build-fuzz/corpus/<target>; a crash or a failed check lands in build-fuzz/findings/<target>/ and
# makes the script fail. Installs clang and its fuzzer runtime first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/install-deps.sh
source scripts/install-packages.sh
install_packages clang libclang-rt-14-dev  # the libFuzzer runtime of Debian 12's clang

targets=(save_container character_dat game_item_dat game_record_dat system_dat data_asset settings_store replay_file
  input_script)
out=build-fuzz
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DHOPSPIRE_FUZZ=ON -DHOPSPIRE_TESTS=OFF -DHOPSPIRE_BENCH=OFF -DHOPSPIRE_SDL=OFF >/dev/null
cmake --build "$out" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

jobs=${FUZZ_JOBS:-$(nproc)}
mkdir -p "$out/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
running=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -dict=fuzz/json.dict \
    -artifact_prefix="$out/findings/$t/" "$out/corpus/$t" "fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1 &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
printf '%-16s %14s %8s %9s\n' target executions corpus findings
for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$t.log" | tail -1 | grep -o '[0-9]*$' || true)
  found=$(find "$out/findings/$t" -type f | wc -l)
  size=$(find "$out/corpus/$t" -type f | wc -l)
  printf '%-16s %14s %8s %9s\n' "$t" "${runs:-?}" "$size" "$found"
  if [ "$found" -ne 0 ] || [ -z "$runs" ]; then
    status=1
    echo "  see $out/logs/$t.log and $out/findings/$t/" >&2
  fi
done
exit "$status"
