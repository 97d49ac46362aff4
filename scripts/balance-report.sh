#!/usr/bin/env bash
# balance-report.sh DIR [DIR...] [--out OUT]: turns what `hopspire-sim --out DIR` (or `hopspire-sim merge
# --out DIR`, or scripts/sim-slurm.sh) wrote (DIR/runs.jsonl) into plots and a small page that shows them,
# in DIR/report/ or OUT: the levels reached per mode and character, the survival curve (the share of runs
# still alive at each level), the deaths by cause in bands of 50 levels, the death rate of each band, and
# the diamonds of each run against the level it reached. Given two or more simulations (the same seeds
# played with two content folders, say), it draws them side by side, each group named after its folder
# ("more-traps:arcade-robin-typical"), so that a designer sees what a change does before keeping it; the
# figures also go to standard output as a table. Needs gnuplot (gnuplot-nox, installed by
# scripts/install-deps.sh).
set -euo pipefail

usage() { echo "usage: $0 DIR [DIR...] [--out OUT]   (each DIR holds runs.jsonl from hopspire-sim --out DIR; OUT is needed for two or more)"; }
dirs=()
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --out) [ $# -ge 2 ] && [ -n "$2" ] || { usage >&2; exit 2; }; out=$2; shift 2 ;;
    -*) echo "balance-report: unknown option '$1'" >&2; usage >&2; exit 2 ;;
    *) dirs+=("$1"); shift ;;
  esac
done
if [ ${#dirs[@]} -eq 0 ]; then
  usage >&2
  exit 2
fi
if [ ${#dirs[@]} -gt 1 ] && [ -z "$out" ]; then
  echo "balance-report: two or more simulations need --out OUT for their common report" >&2
  exit 2
fi
for dir in "${dirs[@]}"; do
  if [ ! -s "$dir/runs.jsonl" ]; then
    echo "balance-report: $dir/runs.jsonl is missing or empty (run hopspire-sim --out $dir first)" >&2
    exit 2
  fi
done
if ! command -v gnuplot >/dev/null 2>&1; then
  echo "balance-report: gnuplot is not installed (scripts/install-deps.sh installs gnuplot-nox)" >&2
  exit 2
fi
[ -n "$out" ] || out="${dirs[0]}/report"
work="$out/data"
rm -rf "$work"
mkdir -p "$work"
band=50

# One row per run: group (mode-character-skill, after the simulation's name when there are several),
# level, cause, diamonds. The simulator writes flat JSON objects with plain values, so a field is read by
# its key. A simulation is named after its folder, made unique.
: > "$work/runs.txt"
names=" "
sources=""
for dir in "${dirs[@]}"; do
  name=""
  if [ ${#dirs[@]} -gt 1 ]; then
    base=$(basename "$(realpath -m "$dir")" | tr -c 'A-Za-z0-9._\n-' '_')
    name=$base
    n=2
    while [[ "$names" == *" $name "* ]]; do name="$base-$n"; n=$((n + 1)); done
    names="$names$name "
  fi
  sources="$sources${sources:+, }<code>$dir/runs.jsonl</code>${name:+ ($name)}"
  awk -v prefix="${name:+$name:}" -v file="$dir/runs.jsonl" '
    function field(key,   m) {
      if (match($0, "\"" key "\":(\"[^\"]*\"|[-0-9.eE+]+)")) {
        m = substr($0, RSTART + length(key) + 3, RLENGTH - length(key) - 3)
        gsub(/"/, "", m)
        return m
      }
      return ""
    }
    NF {
      if (field("level") == "" || field("mode") == "") {
        printf "balance-report: %s:%d: not a run line\n", file, NR > "/dev/stderr"
        exit 1
      }
      print prefix field("mode") "-" field("character") "-" field("skill"), field("level"), field("cause"), field("diamonds")
    }
  ' "$dir/runs.jsonl" >> "$work/runs.txt"
done
runs="${dirs[*]}"
groups=$(cut -d' ' -f1 "$work/runs.txt" | awk '!seen[$0]++')

# Per group: the levels sorted (for the box plot and the figures), the survival curve, the causes and the
# death rate per band.
: > "$work/levels.txt"
: > "$work/figures.txt"
index=0
for g in $groups; do
  index=$((index + 1))
  awk -v g="$g" '$1 == g { print $2 }' "$work/runs.txt" | sort -n > "$work/$g.levels"
  awk -v i="$index" '{ print i, $1 }' "$work/$g.levels" >> "$work/levels.txt"
  awk -v g="$g" '
    { v[NR] = $1 }
    function q(p,   at, lo) { at = p * (NR - 1); lo = int(at); return v[lo + 1] + (v[lo + (lo + 1 < NR ? 2 : 1)] - v[lo + 1]) * (at - lo) }
    END { printf "%s %d %.1f %.1f %.1f %d\n", g, NR, q(0.25), q(0.5), q(0.75), v[NR] }
  ' "$work/$g.levels" >> "$work/figures.txt"
  # Share alive at level L: runs that reached L or more.
  awk '{ c[$1]++; n++; if ($1 > top) top = $1 }
       END { alive = n; for (l = 0; l <= top + 1; l++) { printf "%d %.5f\n", l, alive / n; alive -= c[l] } }' \
    "$work/$g.levels" > "$work/$g.survival"
  awk -v g="$g" -v b="$band" '
    $1 == g { k = int($2 / b); if (k > top) top = k; d[k, $3]++; n++; at[k]++ }
    END {
      alive = n
      for (k = 0; k <= top; k++) {
        rate = alive > 0 ? at[k] / alive : 0
        printf "%d-%d %d %d %d %d %.4f %d %d\n", k * b, k * b + b - 1, d[k, "fall"] + 0, d[k, "hit"] + 0, d[k, "lava"] + 0, d[k, "wall"] + 0, rate, at[k] + 0, alive
        alive -= at[k]
      }
    }' "$work/runs.txt" > "$work/$g.causes"
  awk -v g="$g" '$1 == g { print $2, $4 }' "$work/runs.txt" > "$work/$g.diamonds"
done

# Per group, to compare at a glance: the share of runs alive at levels 100, 200 and 500, and the share of
# deaths by each cause; then the shares by cause as a row each, a column per group (the clustered bars).
for g in $groups; do
  awk -v g="$g" '
    $1 == g { n++; if ($2 >= 100) a1++; if ($2 >= 200) a2++; if ($2 >= 500) a5++; d[$3]++ }
    END {
      other = n - d["fall"] - d["hit"] - d["lava"] - d["wall"]
      printf "%s %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", g, 100 * a1 / n, 100 * a2 / n, 100 * a5 / n,
        100 * d["fall"] / n, 100 * d["hit"] / n, 100 * d["lava"] / n, 100 * d["wall"] / n, 100 * other / n
    }' "$work/runs.txt"
done > "$work/shares.txt"
awk '{ g[NR] = $1; for (c = 0; c < 5; c++) v[NR, c] = $(c + 5) }
     END {
       split("fall hit lava wall other", cause, " ")
       for (c = 0; c < 5; c++) { printf "%s", cause[c + 1]; for (i = 1; i <= NR; i++) printf " %s", v[i, c]; printf "\n" }
     }' "$work/shares.txt" > "$work/causes-share.txt"

labels=$(echo $groups | awk '{ for (i = 1; i <= NF; i++) printf "%s\"%s\" %d", (i > 1 ? ", " : ""), $i, i }')
count=$(echo $groups | wc -w)
term='set terminal pngcairo size 1000,600 font "DejaVu Sans,11"'

gnuplot <<EOF
$term
set output "$out/levels.png"
set title "Level reached per mode, character and skill (boxes: quartiles; whiskers: 1.5 IQR; points: beyond)"
set style boxplot outliers pointtype 7
set style fill solid 0.35 border -1
set boxwidth 0.5
set xtics ($labels)
set xrange [0.3:$count + 0.7]
set ylabel "level reached"
set grid ytics
unset key
plot for [i=1:$count] "$work/levels.txt" using (i):(\$1 == i ? \$2 : 1/0) with boxplot lc i
EOF

plot=""
for g in $groups; do plot="$plot${plot:+, }\"$work/$g.survival\" using 1:(100*\$2) with lines lw 2 title \"$g\""; done
gnuplot <<EOF
$term
set output "$out/survival.png"
set title "Survival: share of runs alive at each level"
set xlabel "level"
set ylabel "runs alive (%)"
set yrange [0:100]
set grid
plot $plot
EOF

plot=""
# A band's rate is judged from 20 runs that entered it; a simulation too small for any such band shows
# every band rather than no line at all.
judged=20
if ! awk -v j="$judged" '$8 >= j { found = 1 } END { exit !found }' "$work"/*.causes; then judged=1; fi
for g in $groups; do plot="$plot${plot:+, }\"$work/$g.causes\" using 0:(\$8 >= $judged ? 100*\$6 : 1/0):xtic(1) with linespoints lw 2 pt 7 title \"$g\""; done
gnuplot <<EOF
$term
set output "$out/death-rate.png"
set title "Death rate per band of $band levels: deaths in the band / runs that entered it ($judged or more)"
set xlabel "levels"
set ylabel "death rate (%)"
set xtics rotate by -45
set yrange [0:*]
set grid
plot $plot
EOF

for g in $groups; do
  gnuplot <<EOF
$term
set output "$out/causes-$g.png"
set title "Deaths by cause per band of $band levels: $g"
set style data histograms
set style histogram rowstacked
set style fill solid 0.8 border -1
set boxwidth 0.8
set xlabel "levels"
set ylabel "deaths"
set xtics rotate by -45
set grid ytics
set key top right
plot "$work/$g.causes" using 2:xtic(1) title "fall", "" using 3 title "hit", "" using 4 title "lava", "" using 5 title "wall"
EOF
done

plot=""
for g in $groups; do plot="$plot${plot:+, }\"$work/$g.diamonds\" using 1:2 with points pt 7 ps 0.6 title \"$g\""; done
gnuplot <<EOF
$term
set output "$out/diamonds.png"
set title "Diamonds earned per run against the level it reached"
set xlabel "level reached"
set ylabel "diamonds"
set grid
set key top left
plot $plot
EOF

gnuplot <<EOF
$term
set output "$out/causes.png"
set title "Deaths by cause: share of each group's runs"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set ylabel "runs (%)"
set yrange [0:100]
set grid ytics
set key top right noenhanced
titles = "$(echo $groups)"
plot for [i=2:$count + 1] "$work/causes-share.txt" using i:xtic(1) title word(titles, i - 1)
EOF

{
  echo "<!doctype html><html><head><meta charset=\"utf-8\"><title>Hopspire balance report</title>"
  echo "<style>body{font-family:sans-serif;margin:2em;max-width:1060px}img{max-width:100%;border:1px solid #ccc;margin:0.5em 0 1.5em}table{border-collapse:collapse}td,th{padding:0.2em 0.8em;border-bottom:1px solid #ddd;text-align:right}th:first-child,td:first-child{text-align:left}</style></head><body>"
  echo "<h1>Hopspire balance report</h1><p>From $sources, $(wc -l < "$work/runs.txt") runs.</p>"
  echo "<table><tr><th>group</th><th>runs</th><th>q1</th><th>median</th><th>q3</th><th>best</th><th>alive at 100</th><th>at 200</th><th>at 500</th><th>fall</th><th>hit</th><th>lava</th><th>wall</th></tr>"
  paste -d' ' "$work/figures.txt" "$work/shares.txt" |
    awk '{ printf "<tr><td>%s</td><td>%d</td><td>%.1f</td><td>%.1f</td><td>%.1f</td><td>%d</td><td>%s %%</td><td>%s %%</td><td>%s %%</td><td>%s %%</td><td>%s %%</td><td>%s %%</td><td>%s %%</td></tr>\n", $1, $2, $3, $4, $5, $6, $8, $9, $10, $11, $12, $13, $14 }'
  echo "</table>"
  for img in levels survival death-rate causes; do echo "<h2>$img</h2><img src=\"$img.png\" alt=\"$img\">"; done
  for g in $groups; do echo "<h2>causes: $g</h2><img src=\"./causes-$g.png\" alt=\"causes of $g\">"; done
  echo "<h2>diamonds</h2><img src=\"diamonds.png\" alt=\"diamonds\">"
  echo "</body></html>"
} > "$out/index.html"
# The same figures for a terminal.
paste -d' ' "$work/figures.txt" "$work/shares.txt" | awk '
  BEGIN { printf "%-36s %6s %7s %7s %7s %5s  %6s %6s %6s  %5s %5s %5s %5s\n", "group", "runs", "q1", "median", "q3", "best", "@100%", "@200%", "@500%", "fall%", "hit%", "lava%", "wall%" }
  { printf "%-36s %6d %7.1f %7.1f %7.1f %5d  %6.1f %6.1f %6.1f  %5.1f %5.1f %5.1f %5.1f\n", $1, $2, $3, $4, $5, $6, $8, $9, $10, $11, $12, $13, $14 }'
echo "balance-report: $out/index.html"
