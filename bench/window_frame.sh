#!/bin/bash
# CPU a frame and peak resident memory of the real windowed game under Xvfb, the way a player without a
# GPU runs it (the software path): the menu, a climbing run (a bot's replay, bench/data/climb.replay.json)
# and the level-650 flight, each at --fps 60, pinned to one core, median of the repeats.
#
# usage: bench/window_frame.sh [HOPSPIRE]   (default build/app/hopspire)
#   DISPLAY_NUMBER (default 57)  an Xvfb display of your own; started here when none answers on it
#   CORE (default 3)             the core the game is pinned to
#   REPEATS (default 5)          runs per scene
#   SCENES (default "menu run flight")
#
# CPU is every thread's (from /proc/PID/task/*/schedstat) over a window of wall time well after start-up,
# divided by the frames 60 fps presents in that window; peak memory is /usr/bin/time -v's maximum
# resident set size for the whole process.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# The X server, xdpyinfo, pgrep, GNU time and taskset.
source "$here/scripts/install-packages.sh"
install_packages xvfb x11-utils procps time util-linux
game=${1:-$here/build/app/hopspire}
display=${DISPLAY_NUMBER:-57}
core=${CORE:-3}
repeats=${REPEATS:-5}
scenes=${SCENES:-menu run flight}
work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
if ! xdpyinfo -display ":$display" >/dev/null 2>&1; then
    Xvfb ":$display" -screen 0 800x1400x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
fi
# The loading screen's Start, pressed by Enter once loading is done (scene 3 is the loading screen).
printf '3:150 key enter down\n3:151 key enter up\n3:240 key enter down\n3:241 key enter up\n' >"$work/start.txt"

# CPU nanoseconds of every thread of a process so far.
cpu_ns() {
    local sum=0 t
    for t in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$t" 2>/dev/null && sum=$((sum + ns))
    done
    echo "$sum"
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR + 1) / 2]; else printf "%.3f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# measure NAME FROM_S TO_S ARGS...: one run; prints "ms_per_frame peak_mb".
measure() {
    local from=$1 to=$2
    shift 2
    DISPLAY=":$display" SDL_AUDIODRIVER=dummy taskset -c "$core" /usr/bin/time -v -o "$work/time.txt" \
        "$game" --fps 60 --frames $(((to + 2) * 60)) "$@" >/dev/null 2>&1 &
    local timer=$! pid=""
    for _ in $(seq 50); do
        pid=$(pgrep -P "$timer" || true)
        [ -n "$pid" ] && break
        sleep 0.1
    done
    sleep "$from"
    local c0 t0 c1 t1
    c0=$(cpu_ns "$pid")
    t0=$(date +%s%N)
    sleep $((to - from))
    c1=$(cpu_ns "$pid")
    t1=$(date +%s%N)
    wait "$timer" || true
    local rss
    rss=$(awk -F: '/Maximum resident/ {print $2}' "$work/time.txt")
    awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v r="$rss" 'BEGIN {printf "%.3f %.1f\n", c / 1e6 / (t / 1e9 * 60), r / 1024}'
}

echo "machine load: $(uptime | sed 's/.*load average: //')"
for scene in $scenes; do
    : >"$work/$scene"
    for _ in $(seq "$repeats"); do
        case $scene in
        menu) measure 4 9 --data-dir "$work/data.$RANDOM" --seed 5 >>"$work/$scene" ;;
        run) measure 6 14 --replay "$here/bench/data/climb.replay.json" >>"$work/$scene" ;;
        flight) measure 7 12 --data-dir "$work/data.$RANDOM" --seed 5 --play arcade --start-level 650 --script "$work/start.txt" >>"$work/$scene" ;;
        esac
    done
    printf '%-7s CPU a frame %s ms (runs: %s)   peak RSS %s MB (runs: %s)\n' "$scene" \
        "$(cut -d' ' -f1 "$work/$scene" | median)" "$(cut -d' ' -f1 "$work/$scene" | tr '\n' ' ')" \
        "$(cut -d' ' -f2 "$work/$scene" | median)" "$(cut -d' ' -f2 "$work/$scene" | tr '\n' ' ')"
done
