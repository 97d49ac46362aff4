#!/usr/bin/env bash
# slurm-node.sh start POINTER | stop POINTER: a one-node Slurm cluster on loopback for the cluster test,
# run by root without systemd. `start` makes a folder under /tmp (munge's socket path must stay short),
# writes its path to the file POINTER, and starts munged, slurmctld and slurmd there with a generated
# slurm.conf on free loopback ports, their keys, state, spool, pid and log files all inside it; it returns
# once the node takes jobs. POINTER's folder also gets env.sh, which points the Slurm commands at this
# cluster (SLURM_CONF). `stop` ends every daemon by its pid (politely, then by force), waits until each is
# gone and removes the folder. Two clusters side by side share nothing: own folder, ports, names.
set -euo pipefail
# The daemons live in sbin, which a login shell that is not root's may leave out.
export PATH="$PATH:/usr/sbin:/sbin"

usage() { echo "usage: $0 start|stop POINTER" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
pointer=$2

# The pids of the daemons: each pid file, as the daemon wrote it or as we did when it did not get that far.
daemon_pids() {
  local dir=$1 f
  for f in "$dir"/run/*.pid; do
    [ -s "$f" ] && cat "$f"
  done
  return 0
}

# Whether a process still runs: a zombie (ended, not yet reaped by whoever inherited it) does not.
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

stop() {
  [ -s "$pointer" ] || { echo "slurm-node: no cluster recorded in $pointer: nothing to stop"; return 0; }
  local dir
  dir=$(cat "$pointer")
  case "$dir" in /tmp/hs-slurm.*) ;; *) echo "slurm-node: $pointer names $dir, not a cluster folder" >&2; return 1 ;; esac
  local pids pid alive
  # Jobs still queued or running are cancelled first, so that their steps end as Slurm ends them.
  if [ -f "$dir/slurm.conf" ] && [ -s "$dir/run/slurmctld.pid" ] && running "$(cat "$dir/run/slurmctld.pid")"; then
    SLURM_CONF="$dir/slurm.conf" timeout 5 scancel --quiet --full --user="$(id -un)" 2>/dev/null || true
    for _ in $(seq 30); do
      [ -z "$(SLURM_CONF="$dir/slurm.conf" timeout 2 squeue -h -o %i 2>/dev/null)" ] && break
      sleep 0.1
    done
  fi
  pids=$(daemon_pids "$dir" | sort -u)
  for pid in $pids; do kill -TERM "$pid" 2>/dev/null || true; done
  # slurmd and slurmctld end in a second or two; anything left after five is killed.
  for _ in $(seq 50); do
    alive=""
    for pid in $pids; do running "$pid" && alive="$alive $pid"; done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  for pid in $alive; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in $alive; do
    while running "$pid"; do sleep 0.1; done
  done
  # A job step (slurmstepd and the job's own processes) leaves the node daemon's tree as it starts: what
  # is left of one is known by this cluster's slurm.conf in its environment, which no other process has.
  local leftovers p mine=" $$ " at=$$ stat
  # This script's own ancestors may carry that setting too (a shell that sourced env.sh): never them.
  while [ "$at" -gt 1 ] && stat=$(cat "/proc/$at/stat" 2>/dev/null); do
    stat=${stat##*) }
    at=$(echo "$stat" | cut -d' ' -f2)
    mine="$mine$at "
  done
  for _ in 1 2 3; do
    leftovers=""
    for p in /proc/[0-9]*; do
      if { tr '\0' '\n' < "$p/environ"; } 2>/dev/null | grep -qx "SLURM_CONF=$dir/slurm.conf"; then
        case "$mine" in *" ${p#/proc/} "*) ;; *) leftovers="$leftovers ${p#/proc/}" ;; esac
      fi
    done
    [ -z "$leftovers" ] && break
    for pid in $leftovers; do kill -KILL "$pid" 2>/dev/null || true; done
    sleep 0.2
  done
  rm -rf "$dir"
  rm -f "$pointer" "$(dirname "$pointer")/env.sh"
  echo "slurm-node: stopped${pids:+ $(echo $pids)}${alive:+ (killed:$alive)}"
}

# A loopback port nobody listens on: random in 20000-59999, checked against the kernel's socket tables.
free_port() {
  local port hex
  while :; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    hex=$(printf '%04X' "$port")
    if ! cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk '{ print $2 }' | grep -qi ":$hex\$"; then
      [ "$port" != "${1:-}" ] && { echo "$port"; return; }
    fi
  done
}

wait_for() { # seconds, what, command...
  local tries=$(($1 * 10)) what=$2
  shift 2
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "slurm-node: $what did not come up; its logs:" >&2
  tail -n 20 "$dir"/log/*.log >&2 || true
  return 1
}

start() {
  for tool in munged slurmctld slurmd sinfo; do
    command -v "$tool" >/dev/null || { echo "slurm-node: $tool is missing (scripts/install-cluster-deps.sh)" >&2; return 1; }
  done
  [ "$(id -u)" -eq 0 ] || { echo "slurm-node: the daemons run as root here; run the test as root" >&2; return 1; }
  mkdir -p "$(dirname "$pointer")"
  if [ -s "$pointer" ]; then stop; fi
  dir=$(mktemp -d /tmp/hs-slurm.XXXXXX)
  echo "$dir" > "$pointer"
  chmod 700 "$dir"
  mkdir -p "$dir"/{munge,run,log,state,spool}
  local name node ctld_port slurmd_port
  name="hs$(basename "$dir" | cut -d. -f2 | tr 'A-Z' 'a-z')"
  node="${name}n"
  ctld_port=$(free_port)
  slurmd_port=$(free_port "$ctld_port")

  # munge: a fresh key, and everything it keeps in the folder.
  dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none
  chmod 400 "$dir/munge/munge.key"
  munged --force --foreground --key-file="$dir/munge/munge.key" --socket="$dir/munge/sock" \
    --pid-file="$dir/run/munged.pid" --seed-file="$dir/munge/seed" --log-file="$dir/log/munged.log" \
    </dev/null >>"$dir/log/munged.log" 2>&1 &
  echo $! > "$dir/run/munged.pid"
  wait_for 10 munged test -S "$dir/munge/sock"

  # The node as slurmd sees this machine, under the cluster's own node name.
  local hardware
  hardware=$(slurmd -C 2>/dev/null | head -n 1 | sed -E 's/^NodeName=[^ ]+ //; s/ ?RealMemory=[0-9]+//')
  cat > "$dir/slurm.conf" <<EOF
ClusterName=$name
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/sock
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
PlugStackConfig=$dir/plugstack.conf
ReturnToService=2
MinJobAge=60
InactiveLimit=0
KillWait=5
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=$node NodeAddr=127.0.0.1 NodeHostname=$(hostname) $hardware State=UNKNOWN
PartitionName=hs Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
  : > "$dir/plugstack.conf"
  export SLURM_CONF="$dir/slurm.conf"
  echo "export SLURM_CONF=$dir/slurm.conf" > "$(dirname "$pointer")/env.sh"

  slurmctld -D -c -f "$SLURM_CONF" </dev/null >>"$dir/log/slurmctld.out" 2>&1 &
  echo $! > "$dir/run/slurmctld.pid"
  slurmd -D -N "$node" -f "$SLURM_CONF" </dev/null >>"$dir/log/slurmd.out" 2>&1 &
  echo $! > "$dir/run/slurmd.pid"
  wait_for 20 "the node $node" sh -c "sinfo -h -n $node -o %t | grep -Eq '^(idle|mix|alloc)'"
  echo "slurm-node: cluster $name up in $dir (controller port $ctld_port, node port $slurmd_port)"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
