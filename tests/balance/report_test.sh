#!/usr/bin/env bash
# report_test.sh SOURCE WORK: scripts/balance-report.sh on two small simulations written by hand (four runs
# each, figures worked out below): the side-by-side table with quartiles, survival and shares of causes,
# the clustered causes, every picture and the page; then its refusals (two simulations without --out, a
# line that is no run, a folder without runs). Exits 1 at the first difference, naming it.
set -euo pipefail
src=$1
work=$2
rm -rf "$work"
mkdir -p "$work/base" "$work/traps"
fail() { echo "balance report test: $*" >&2; exit 1; }
run() { # index level cause
  echo "{\"index\":$1,\"seed\":$((1 + $1)),\"mode\":\"arcade\",\"character\":\"robin\",\"level\":$2,\"diamonds\":$(($2 / 10)),\"boxes\":0,\"time\":$2.5,\"cause\":\"$3\",\"frames\":$(($2 * 60)),\"skill\":\"typical\",\"hops\":$2,\"slips\":0}"
}
{ run 0 10 hit; run 1 60 fall; run 2 120 hit; run 3 250 wall; } > "$work/base/runs.jsonl"
{ run 0 5 hit; run 1 30 lava; run 2 100 hit; run 3 100 hit; } > "$work/traps/runs.jsonl"

bash "$src/scripts/balance-report.sh" "$work/base" "$work/traps" --out "$work/report" > "$work/out.txt" ||
  fail "the report failed: $(cat "$work/out.txt")"
# base: levels 10 60 120 250; traps: 5 30 100 100 (quartiles interpolate between neighbours).
expected="base:arcade-robin-typical 4 47.5 90.0 152.5 250 50.0 25.0 0.0 25.0 50.0 0.0 25.0
traps:arcade-robin-typical 4 23.8 65.0 100.0 100 50.0 0.0 0.0 0.0 75.0 25.0 0.0"
got=$(grep -E '^(base|traps):' "$work/out.txt" | tr -s ' ')
[ "$got" = "$expected" ] || fail "the table: $got, not $expected"
shares="fall 25.0 0.0
hit 50.0 75.0
lava 0.0 25.0
wall 25.0 0.0
other 0.0 0.0"
[ "$(cat "$work/report/data/causes-share.txt")" = "$shares" ] || fail "the causes: $(cat "$work/report/data/causes-share.txt")"
for picture in levels survival death-rate causes diamonds causes-base:arcade-robin-typical causes-traps:arcade-robin-typical; do
  [ -s "$work/report/$picture.png" ] || fail "no $picture.png"
  [ "$(head -c 4 "$work/report/$picture.png" | tail -c 3)" = "PNG" ] || fail "$picture.png is no PNG"
done
page="$work/report/index.html"
for text in "$work/base/runs.jsonl</code> (base)" "$work/traps/runs.jsonl</code> (traps)" ", 8 runs." \
  "<td>traps:arcade-robin-typical</td><td>4</td><td>23.8</td>"; do
  grep -qF "$text" "$page" || fail "the page lacks '$text'"
done
for src_of in $(grep -o 'src="[^"]*"' "$page" | cut -d'"' -f2); do
  [ -s "$work/report/$src_of" ] || fail "the page shows $src_of, which is not there"
done

# One simulation keeps its report beside its runs and its groups as they were named.
bash "$src/scripts/balance-report.sh" "$work/base" > "$work/one.txt" || fail "one simulation: $(cat "$work/one.txt")"
grep -q '^arcade-robin-typical ' "$work/one.txt" || fail "one simulation's table: $(cat "$work/one.txt")"
[ -s "$work/base/report/index.html" ] || fail "one simulation's page is not in base/report"

refused() { # what to find on standard error, arguments...
  local says=$1 status=0
  shift
  bash "$src/scripts/balance-report.sh" "$@" > /dev/null 2> "$work/err.txt" || status=$?
  [ "$status" -ne 0 ] || fail "accepted: $*"
  grep -qF "$says" "$work/err.txt" || fail "$*: $(cat "$work/err.txt"), not '$says'"
}
refused "two or more simulations need --out OUT" "$work/base" "$work/traps"
mkdir -p "$work/empty"
refused "$work/empty/runs.jsonl is missing or empty" "$work/empty"
mkdir -p "$work/broken"
{ run 0 10 hit; echo '{"index":1,"seed":2}'; } > "$work/broken/runs.jsonl"
refused "$work/broken/runs.jsonl:2: not a run line" "$work/base" "$work/broken" --out "$work/r2"
echo "balance report test: two simulations side by side"
