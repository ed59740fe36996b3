#!/usr/bin/env bash
# A sweep on a one-node Slurm cluster made for the test: a munge key and a
# slurm.conf in a temporary directory, munged, slurmctld and slurmd started in
# the foreground as the current user with their sockets, state, spool, logs and
# pid files there and their ports on localhost, stopped by their process ids at
# the end whatever happens. A sweep of 2 values x 3 seeds goes through
# scripts/slurm/submit (sweep.sbatch as a job array, merge.sbatch after it);
# the merged results and the sweep table are then checked.
#
#   slurm_sweep_test.sh PERCSIM_BATCH CHECKOUT
#
# Exits with 77 (skipped) when Slurm and munge are missing and cannot be
# installed.
set -euo pipefail

batch=$(realpath "$1")
checkout=$(realpath "$2")
source "$checkout/tests/sweep/checks.sh"

daemons=(munged mungekey slurmctld slurmd sbatch squeue sinfo scontrol scancel)
missing() {
  local c
  for c in "${daemons[@]}"; do
    command -v "$c" >/dev/null 2>&1 || PATH=$PATH:/usr/sbin:/sbin command -v "$c" >/dev/null 2>&1 || return 0
  done
  return 1
}
export PATH=$PATH:/usr/sbin:/sbin
if missing; then
  echo "Slurm or munge is missing; installing them with scripts/install-deps"
  "$checkout/scripts/install-deps" || true
  if missing; then
    echo "SKIPPED: slurm-wlm and munge are not installed and could not be installed here"
    exit 77
  fi
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/percsim-slurm.XXXXXX")
# munged wants the directory of its socket reachable by everyone.
chmod 755 "$tmp"
mkdir -p "$tmp"/{munge,run,state,spool,log}
chmod 700 "$tmp/munge"
chmod 755 "$tmp/run"

pids=()
cleanup() {
  local status=$? pid
  if [ -n "${SLURM_CONF:-}" ] && [ ${#pids[@]} -gt 1 ]; then
    scancel --quiet --user="$(id -un)" >/dev/null 2>&1 || true
  fi
  # The daemons in the reverse order of their start, each by its id.
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ "$status" -ne 0 ]; then
    for f in "$tmp"/log/* "$tmp"/sweep/logs/*; do
      [ -f "$f" ] || continue
      echo "----- $f (last lines)"
      tail -n 30 "$f"
    done
  fi
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A port on localhost that nothing listens on.
free_port() {
  local p
  for _ in $(seq 100); do
    p=$((20000 + RANDOM % 40000))
    (echo >"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
  done
  fail "no free port found"
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 5))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

socket=$tmp/run/munge.socket
mungekey --create --keyfile="$tmp/munge/munge.key"
munged --foreground --socket="$socket" --key-file="$tmp/munge/munge.key" \
  --pid-file="$tmp/run/munged.pid" --log-file="$tmp/log/munged.log" \
  --seed-file="$tmp/munge/munged.seed" >"$tmp/log/munged.out" 2>&1 &
pids+=($!)
wait_for 20 test -S "$socket" || fail "munged did not create its socket"

host=$(hostname -s)
user=$(id -un)
ctld_port=$(free_port)
slurmd_port=$(free_port)
[ "$ctld_port" != "$slurmd_port" ] || slurmd_port=$((ctld_port + 1))
cat >"$tmp/slurm.conf" <<EOF
ClusterName=percsimtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/run/slurmctld.pid
SlurmdPidFile=$tmp/run/slurmd.pid
SlurmctldLogFile=$tmp/log/slurmctld.log
SlurmdLogFile=$tmp/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$tmp/slurm.conf

slurmctld -D -f "$SLURM_CONF" >"$tmp/log/slurmctld.out" 2>&1 &
pids+=($!)
wait_for 30 scontrol ping || fail "slurmctld does not answer"
slurmd -D -f "$SLURM_CONF" -N "$host" >"$tmp/log/slurmd.out" 2>&1 &
pids+=($!)
node_idle() { [ "$(sinfo -h -n "$host" -o %t)" = idle ]; }
wait_for 60 node_idle || fail "the node did not become idle: $(sinfo -h -n "$host" -o %t)"

write_sweep "$tmp/sweep.txt" "$batch" sweep
"$checkout/scripts/slurm/submit" "$tmp/sweep.txt" --time=10 | tee "$tmp/submit.out"
grep -q '^sweep tasks 0-5: job ' "$tmp/submit.out" || fail "submit did not submit the six tasks"

queue_empty() { [ -z "$(squeue -h -o %i)" ]; }
wait_for 300 queue_empty || fail "the sweep did not end within 300 s: $(squeue)"

check_sweep "$tmp/sweep" "$batch"

# Submitted again with every run finished, only the merge is made.
"$checkout/scripts/slurm/submit" "$tmp/sweep.txt" >"$tmp/submit2.out"
grep -q '^every task has finished; merging only' "$tmp/submit2.out" ||
  fail "a second submit ran tasks again: $(cat "$tmp/submit2.out")"
wait_for 120 queue_empty || fail "the second merge did not end within 120 s"
check_sweep "$tmp/sweep" "$batch"
echo "PASSED"
