#!/usr/bin/env bash
# sim-slurm.sh: plays a balance simulation as a Slurm job array and merges it. Each array task runs
# hopspire-sim as its own shard (the task's id and count name it, its CPUs are its jobs) into OUT/shards on a
# folder every node reaches; the script waits with progress, then `hopspire-sim merge` writes what the one
# whole run would give to OUT (runs.jsonl, summary.json, the best and worst replays) and prints the summary.
# Every node needs the simulator and the content at the same paths (an install or a shared build tree).
set -euo pipefail

usage() {
  cat <<'EOF'
usage: scripts/sim-slurm.sh --out DIR [--runs N] [--shards K] [--mode arcade|hero|all]
                            [--character robin|molly|baby|bird|all] [--skill weak|typical|strong]
                            [--seed S] [--content-dir DIR] [--partition P] [--cpus C] [--sim PATH]
                            [--poll SECONDS] [--json]

  --out DIR          a fresh folder on storage every node shares (the shards, the logs, the merge)
  --runs N           runs per mode and character (default 1000)
  --shards K         array tasks, one shard each (default 10)
  --mode, --character, --skill, --seed, --content-dir
                     as hopspire-sim takes them (the content folder must be on every node too)
  --partition P      the Slurm partition (default: the cluster's default)
  --cpus C           CPUs per task, the simulator's jobs in it (default 1)
  --sim PATH         the simulator (default: build/app/hopspire-sim of this tree, else hopspire-sim on PATH)
  --poll SECONDS     how often the queue is asked (default 5)
  --json             print the merged JSON documents instead of the summary
EOF
}

die() { echo "sim-slurm: $*" >&2; exit 2; }

here=$(cd "$(dirname "$0")/.." && pwd)
out="" runs=1000 shards=10 partition="" cpus=1 poll=5 json=0 sim=""
sim_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --out | --runs | --shards | --mode | --character | --skill | --seed | --content-dir | --partition | --cpus | --sim | --poll)
      [ $# -ge 2 ] && [ -n "$2" ] || die "$1 needs a value"
      case "$1" in
        --out) out=$2 ;;
        --runs) runs=$2 ;;
        --shards) shards=$2 ;;
        --partition) partition=$2 ;;
        --cpus) cpus=$2 ;;
        --sim) sim=$2 ;;
        --poll) poll=$2 ;;
        --content-dir) sim_args+=("$1" "$(realpath -m "$2")") ;;
        *) sim_args+=("$1" "$2") ;;
      esac
      shift 2 ;;
    --json) json=1; shift ;;
    *) usage >&2; die "unknown option '$1'" ;;
  esac
done
[ -n "$out" ] || { usage >&2; die "--out DIR is needed (a folder every node shares)"; }
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || die "--runs takes a number of runs from 1, not '$runs'"
[[ "$shards" =~ ^[1-9][0-9]*$ ]] || die "--shards takes a number of tasks from 1, not '$shards'"
[[ "$cpus" =~ ^[1-9][0-9]*$ ]] || die "--cpus takes a number from 1, not '$cpus'"
[[ "$poll" =~ ^[0-9]+(\.[0-9]+)?$ ]] || die "--poll takes seconds, not '$poll'"
for tool in sbatch squeue scancel; do
  command -v "$tool" >/dev/null || die "$tool is missing: run this on a machine that submits to the cluster"
done
if [ -z "$sim" ]; then
  if [ -x "$here/build/app/hopspire-sim" ]; then sim="$here/build/app/hopspire-sim"; else sim=$(command -v hopspire-sim || true); fi
fi
[ -n "$sim" ] && [ -x "$sim" ] || die "no simulator (build it, or give --sim PATH)"
sim=$(realpath "$sim")
out=$(realpath -m "$out")
if [ -e "$out/shards" ] && [ -n "$(ls -A "$out/shards" 2>/dev/null)" ]; then
  die "$out/shards holds an earlier simulation: choose a fresh --out or remove it"
fi
# The options are checked before anything is submitted: a typo fails here, not in K tasks. (The simulator
# reads every value before it looks at --help.)
"$sim" "${sim_args[@]}" --runs "$runs" --help >/dev/null || exit 2
total=$runs
for ((i = 0; i < ${#sim_args[@]}; i += 2)); do
  case "${sim_args[i]} ${sim_args[i + 1]}" in
    "--mode all") total=$((total * 2)) ;;
    "--character all") total=$((total * 4)) ;;
  esac
  if [ "${sim_args[i]}" = "--content-dir" ] && [ ! -d "${sim_args[i + 1]}" ]; then
    die "--content-dir ${sim_args[i + 1]} is not a folder"
  fi
done
[ "$shards" -le "$total" ] || die "--shards $shards: more tasks than the $total runs"
mkdir -p "$out/shards" "$out/logs"

# The task: the shard comes from SLURM_ARRAY_TASK_ID and SLURM_ARRAY_TASK_COUNT, the jobs from
# SLURM_CPUS_PER_TASK.
job="$out/task.sh"
{
  echo "#!/bin/bash"
  printf 'exec %q' "$sim"
  printf ' %q' "${sim_args[@]}" --runs "$runs" --out "$out/shards"
  echo
} > "$job"
chmod +x "$job"

submit=(sbatch --parsable --job-name=hopspire-sim --array="0-$((shards - 1))" --cpus-per-task="$cpus"
  --output="$out/logs/%A_%a.out" --chdir="$out")
[ -n "$partition" ] && submit+=(--partition="$partition")
id=$("${submit[@]}" "$job")
id=${id%%;*}
echo "sim-slurm: job $id, $shards tasks, output in $out" >&2
# Leaving early leaves nothing running.
trap 'echo "sim-slurm: stopped; cancelling job $id" >&2; scancel "$id" 2>/dev/null || true; exit 130' INT TERM

done_count() { find "$out/shards" -mindepth 2 -maxdepth 2 -name shard.json 2>/dev/null | wc -l; }
last="" trouble=0
while :; do
  # One line per task (-r). Once the job has left the queue squeue knows it no more ("Invalid job id");
  # any other failure (a busy controller) is asked again, ten times at most in a row.
  if states=$(squeue -h -r -j "$id" -o %T 2> "$out/logs/squeue.err"); then
    trouble=0
  elif grep -q "Invalid job id" "$out/logs/squeue.err"; then
    states=""
  else
    trouble=$((trouble + 1))
    [ "$trouble" -lt 10 ] || die "squeue keeps failing ($(cat "$out/logs/squeue.err")); job $id goes on: merge it later with $sim merge $out/shards --out $out"
    sleep "$poll"
    continue
  fi
  running=$(grep -c '^RUNNING' <<<"$states" || true)
  pending=$(grep -c '^PENDING' <<<"$states" || true)
  finished=$(done_count)
  line="sim-slurm: $finished of $shards shards done, $running running, $pending pending"
  [ "$line" != "$last" ] && echo "$line" >&2 && last=$line
  [ -z "$states" ] && break
  sleep "$poll"
done
trap - INT TERM

finished=$(done_count)
if [ "$finished" -ne "$shards" ]; then
  echo "sim-slurm: $finished of $shards shards finished; the tasks that did not:" >&2
  for ((i = 0; i < shards; i++)); do
    if [ ! -f "$out/shards/shard-$i-of-$shards/shard.json" ]; then
      log="$out/logs/${id}_$i.out"
      echo "  task $i ($log):" >&2
      tail -n 5 "$log" 2>/dev/null | sed 's/^/    /' >&2 || echo "    (no log)" >&2
    fi
  done
  exit 1
fi
merge=("$sim" merge "$out/shards" --out "$out")
[ "$json" -eq 1 ] && merge+=(--json)
"${merge[@]}"
echo "sim-slurm: merged into $out (runs.jsonl, summary.json, replays)" >&2
