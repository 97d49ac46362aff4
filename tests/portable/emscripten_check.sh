#!/usr/bin/env bash
# The browser build's compiler (Debian's emscripten) reads every source of the given folders, the engine's
# backends aside, and every header of them in one unit: syntax and types only, so nothing drifts from what
# its library offers. A missing em++ is a failure, never a skip.
# Usage: emscripten_check.sh SOURCE_ROOT WORK_DIR JSON_INCLUDE_DIR FOLDER...
set -euo pipefail

root=$1 work=$2 json_include=$3
shift 3

if ! command -v em++ >/dev/null 2>&1; then
  echo "em++ not found: scripts/install-deps.sh installs Debian's emscripten package" >&2
  exit 1
fi
# Debian's emscripten runs from its own prebuilt, read-only cache: no EM_CACHE or EM_CONFIG to set.

# nlohmann's headers and nothing else of the host's include folder, so the host's library stays out of sight.
mkdir -p "$work/include"
rm -rf "$work/logs"
mkdir -p "$work/logs"
ln -sfn "$json_include/nlohmann" "$work/include/nlohmann"
if [ ! -f "$work/include/nlohmann/json.hpp" ]; then
  echo "nlohmann/json.hpp not found under $json_include" >&2
  exit 1
fi

cd "$root"
sources=()
headers=()
for folder in "$@"; do
  [ -d "$folder" ] || continue  # a game folder that holds nothing yet
  while IFS= read -r f; do sources+=("$f"); done < <(find "$folder" -path engine/backend -prune -o -name '*.cpp' -print | sort)
  while IFS= read -r f; do headers+=("$f"); done < <(find "$folder" -path engine/backend -prune -o -name '*.h' -print | sort)
done
if [ ${#sources[@]} -eq 0 ]; then
  echo "no sources found under $root for: $*" >&2
  exit 1
fi

# Headers that no source includes are read too.
every_header="$work/every_header.cpp"
printf '#include "%s"\n' "${headers[@]}" >"$every_header"

export EMCHECK_ROOT="$root" EMCHECK_WORK="$work"
jobs=$(nproc 2>/dev/null || echo 2)
start=$SECONDS
# One compiler per file, as many at once as there are processors; each file's messages go to a log of its
# own (numbered by its place in the list) so that parallel runs do not interleave them.
files=("${sources[@]}" "$every_header")
for i in "${!files[@]}"; do printf '%s %s\n' "$i" "${files[$i]}"; done | xargs -P "$jobs" -L 1 bash -c '
  if em++ -std=c++20 -fsyntax-only -Wall -Wextra -I"$EMCHECK_ROOT" -I"$EMCHECK_WORK/include" "$1" \
       >"$EMCHECK_WORK/logs/$0.log" 2>&1; then
    echo ok >"$EMCHECK_WORK/logs/$0.done"
  fi
' || true

failed=()
for i in "${!files[@]}"; do
  if [ ! -f "$work/logs/$i.done" ]; then
    failed+=("${files[$i]}")
    cat "$work/logs/$i.log" 2>/dev/null || echo "${files[$i]}: em++ did not run"
  elif [ -s "$work/logs/$i.log" ]; then
    cat "$work/logs/$i.log"  # warnings: shown, not fatal
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "em++ refused ${#failed[@]} of ${#files[@]} files:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "em++ $(em++ --version | head -1 | sed 's/.* \([0-9][0-9.]*\) .*/\1/') read ${#sources[@]} sources and ${#headers[@]} headers in $((SECONDS - start)) s"
