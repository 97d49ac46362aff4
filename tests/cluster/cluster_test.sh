#!/usr/bin/env bash
# cluster_test.sh SOURCE SIM CLUSTER: on the one-node Slurm that slurm-node.sh started (CLUSTER/env.sh points
# the Slurm commands at it), scripts/sim-slurm.sh plays a small simulation as a 4-task array and merges it;
# the merge must equal the same simulation played whole on this machine: the run lines, every best and worst
# replay byte for byte, and the summary (its speed aside, which is measured). A task that fails is named and
# fails the script. Exits 1 at the first difference, naming it.
set -euo pipefail
src=$1
sim=$2
cluster=$3
[ -s "$cluster/env.sh" ] || { echo "cluster test: no cluster in $cluster (its fixture did not start it)" >&2; exit 1; }
source "$cluster/env.sh"
work=$(mktemp -d "$cluster/run.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "cluster test: $*" >&2; exit 1; }
no_speed() { sed -E 's/,?"runsPerSecond":[-0-9.eE+]+//g' "$1"; }

common=(--runs 3 --character all --skill weak --seed 21)
bash "$src/scripts/sim-slurm.sh" "${common[@]}" --shards 4 --poll 0.3 --sim "$sim" --out "$work/slurm" --json \
  > "$work/slurm.json" 2> "$work/slurm.err" || { cat "$work/slurm.err" >&2; fail "sim-slurm.sh failed"; }
"$sim" "${common[@]}" --jobs 2 --out "$work/whole" --json > "$work/whole.json"

# Each task found its shard in the array's own variables: the task names none.
grep -q -- "--shard" "$work/slurm/task.sh" && fail "the task script names its shard itself"
for i in 0 1 2 3; do
  record="$work/slurm/shards/shard-$i-of-4/shard.json"
  [ -s "$record" ] || fail "task $i left no $record"
  grep -q "\"shard\":$i,\"of\":4,.*\"first\":$((i * 3)),\"count\":3," "$record" || fail "task $i: $(cat "$record")"
done
grep -q "4 of 4 shards done" "$work/slurm.err" || fail "no progress to the end: $(cat "$work/slurm.err")"

[ "$(wc -l < "$work/whole/runs.jsonl")" -eq 12 ] || fail "the whole run has not 12 runs"
cmp "$work/whole/runs.jsonl" "$work/slurm/runs.jsonl" || fail "the merged run lines differ from the whole run's"
whole_replays=$(cd "$work/whole" && ls ./*.replay.json)
[ "$(echo "$whole_replays" | wc -l)" -eq 8 ] || fail "the whole run kept not 8 replays: $whole_replays"
[ "$whole_replays" = "$(cd "$work/slurm" && ls ./*.replay.json)" ] || fail "the merge kept other replays"
for f in $whole_replays; do cmp "$work/whole/$f" "$work/slurm/$f" || fail "$f differs"; done
[ "$(no_speed "$work/whole/summary.json")" = "$(no_speed "$work/slurm/summary.json")" ] ||
  fail "summary.json differs: $(no_speed "$work/whole/summary.json") against $(no_speed "$work/slurm/summary.json")"
[ "$(no_speed "$work/whole.json")" = "$(no_speed "$work/slurm.json")" ] || fail "the printed documents differ"

# A simulation whose tasks all fail (a content folder without content) is reported so, task by task.
mkdir "$work/no-content"
if bash "$src/scripts/sim-slurm.sh" --runs 2 --skill weak --shards 2 --poll 0.3 --sim "$sim" \
  --content-dir "$work/no-content" --out "$work/failing" > /dev/null 2> "$work/failing.err"; then
  fail "a simulation whose tasks failed was reported as done"
fi
grep -q "0 of 2 shards finished" "$work/failing.err" || fail "$(cat "$work/failing.err")"
for i in 0 1; do
  grep -q "task $i " "$work/failing.err" || fail "task $i is not named: $(cat "$work/failing.err")"
done
grep -q "file is missing or unreadable" "$work/failing.err" || fail "the tasks' own error is not shown"
echo "cluster test: the 4-task array's merge equals the whole run"
