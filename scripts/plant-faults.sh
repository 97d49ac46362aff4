#!/usr/bin/env bash
# Plants deliberate one-line faults, one at a time, and records whether the tests catch each.
#
#   scripts/plant-faults.sh [--tree DIR] [--build DIR] [--only FOLDER] [--jobs N] [FAULTS_FILE]
#
# FAULTS_FILE (scripts/plant-faults.tsv by default) holds one fault a line, fields separated by tabs:
#   folder  file  occurrence  original line  faulty line  test labels (comma-separated, optional)
# The original line is matched exactly, leading spaces included, at its n-th occurrence in the file (so a
# line written twice can still be chosen). Without labels a folder's usual ones are run. Lines starting
# with # and blank lines are skipped.
#
# Each fault is written into the file, only the test programs of its labels (and the executables they
# run) are built, the labels are run, and the file is put back byte for byte before the next one, also
# when the script is stopped. A fault whose line is not found, or that does not build, is reported as
# such and counts neither way. By default the faults are planted in a scratch copy of this tree
# (/tmp/hopspire-faults-$USER, kept between runs so its build stays warm), so the tree you work in is never
# touched; --tree . plants them here instead (a file with uncommitted changes is then refused). --jobs sets
# the build and test jobs (six at most, the default: the machine is shared).
# Results go to stdout and to DIR/fault-results.tsv; the table per folder comes last.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
faults="$here/scripts/plant-faults.tsv"
tree=""
build=""
only=""
jobs=6 # the machine is shared: never more than six
while [[ $# -gt 0 ]]; do
    case "$1" in
    --tree) tree="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h | --help) sed -n '2,20p' "$0"; exit 0 ;;
    *) faults="$(realpath "$1")"; shift ;;
    esac
done
if ! [[ "$jobs" =~ ^[1-6]$ ]]; then
    echo "--jobs takes a number from 1 to 6, not '$jobs'" >&2
    exit 2
fi

if [[ -z "$tree" ]]; then
    tree="/tmp/hopspire-faults-${USER:-me}"
    mkdir -p "$tree"
    # The tree as it stands now, build folders aside; files left from an earlier copy are taken away, and
    # those that did not change keep their times, so the kept build only rebuilds what did.
    (cd "$here" && git ls-files --cached --others --exclude-standard) | sort >"$tree.files"
    (cd "$tree" && find . -path ./build -prune -o -type f -print | sed 's#^\./##' | sort) |
        comm -23 - "$tree.files" | (cd "$tree" && xargs -r -d '\n' rm -f)
    while IFS= read -r f; do
        [[ -f "$here/$f" ]] || continue
        if ! cmp -s "$here/$f" "$tree/$f"; then
            mkdir -p "$tree/$(dirname "$f")"
            cp "$here/$f" "$tree/$f" # a new time: the build must see the change
        fi
    done <"$tree.files"
fi
tree="$(cd "$tree" && pwd)"
build="${build:-$tree/build}"
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The labels a fault in a folder is heard by when its line names none.
default_labels() {
    case "$1" in
    core) echo "core,run,replay,end_of_run" ;;
    world) echo "world,world_objects,run" ;;
    hazards) echo "hazards,world_objects,run" ;;
    ingame_ui) echo "end_of_run,run,replay" ;;
    ads) echo "ads,end_of_run" ;;
    persistence) echo "persistence,end_of_run" ;;
    menu) echo "menu" ;;
    app) echo "app" ;;
    *) echo "$1" ;;
    esac
}
# The programs a label needs built.
targets_for() {
    local label="$1"
    case "$label" in
    app) echo "app_tests hopspire hopspire-levelgen hopspire-sim" ;;
    menu) echo "menu_tests hopspire" ;;
    kill) echo "kill_tests hopspire-kill-driver" ;;
    *) echo "${label}_tests" ;;
    esac
}

results="$build/fault-results.tsv"
: >"$results"
planted_file=""
backup=""
# The line put back gets a new time, so the next build compiles the file again.
restore() {
    if [[ -n "$planted_file" && -n "$backup" && -f "$backup" ]]; then
        cat "$backup" >"$planted_file"
        rm -f "$backup"
    fi
    planted_file=""
    backup=""
}
trap restore EXIT
trap 'restore; exit 130' INT TERM

n=0
# The list is read on its own descriptor: a build or test that reads its standard input must not eat the
# next lines of it.
while IFS= read -r line <&3 || [[ -n "$line" ]]; do
    [[ -z "${line// /}" || "$line" =~ ^[[:space:]]*# ]] && continue
    n=$((n + 1))
    IFS=$'\t' read -r folder file nth original faulty labels <<<"$line"
    labels="${labels:-}"
    [[ -n "$only" && "$folder" != "$only" ]] && continue
    [[ -z "$labels" ]] && labels="$(default_labels "$folder")"
    path="$tree/$file"
    if [[ ! -f "$path" ]]; then
        printf '%s\t%s\t%s\t%s\n' "$folder" "$file" "missing-file" "$original" | tee -a "$results"
        continue
    fi
    if [[ "$tree" == "$here" ]] && ! git -C "$here" diff --quiet -- "$file"; then
        echo "refused: $file has uncommitted changes" >&2
        exit 2
    fi
    backup="$(mktemp)"
    cp "$path" "$backup"
    planted_file="$path"
    if ! python3 - "$path" "$nth" "$original" "$faulty" <<'EOF'; then
import sys
path, nth, original, faulty = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
lines = open(path, encoding="utf-8").read().split("\n")
hits = [i for i, l in enumerate(lines) if l == original]
if len(hits) < nth:
    sys.exit(1)
lines[hits[nth - 1]] = faulty.replace("\\n", "\n")
open(path, "w", encoding="utf-8").write("\n".join(lines))
EOF
        restore
        printf '%s\t%s\t%s\t%s\n' "$folder" "$file" "unmatched" "$original" | tee -a "$results"
        continue
    fi
    targets=""
    IFS=',' read -ra ls <<<"$labels"
    for l in "${ls[@]}"; do targets="$targets $(targets_for "$l")"; done
    regex="^($(echo "$labels" | tr ',' '|'))\$"
    verdict="missed"
    # shellcheck disable=SC2086
    if ! cmake --build "$build" --parallel "$jobs" --target $targets >"$build/fault-build.log" 2>&1; then
        verdict="no-build"
    elif ! ctest --test-dir "$build" --parallel "$jobs" -L "$regex" --stop-on-failure \
        >"$build/fault-test.log" 2>&1; then
        verdict="caught"
        # The test that failed first (the others may have been stopped with it).
        failed="$(grep -m1 -E 'Test +#[0-9]+: .*\*\*\*' "$build/fault-test.log" |
            sed -E 's/.*Test +#[0-9]+: ([^ ]+) .*\*\*\*([A-Za-z]+).*/\1 \2/' || true)"
        [[ -n "$failed" ]] && verdict="caught by $failed"
    fi
    restore
    printf '%s\t%s\t%s\t%s => %s\n' "$folder" "$file" "$verdict" "$(echo "$original" | xargs)" \
        "$(echo "$faulty" | xargs)" | tee -a "$results"
done 3<"$faults" </dev/null

# The build folder keeps the last fault's programs; every line put back has a new time, so the next
# build there compiles it again.

echo
echo "folder        caught  missed  no-build  unmatched  rate"
awk -F'\t' '
    { f[$1] = 1 }
    $3 ~ /^caught/ { c[$1]++ }
    $3 == "missed" { m[$1]++ }
    $3 == "no-build" { b[$1]++ }
    $3 == "unmatched" || $3 == "missing-file" { u[$1]++ }
    END {
        for (k in f) {
            t = c[k] + m[k]
            printf "%-13s %6d  %6d  %8d  %9d  %s\n", k, c[k], m[k], b[k], u[k],
                   t ? sprintf("%d %%", int(100 * c[k] / t + 0.5)) : "-"
        }
    }' "$results" | sort
