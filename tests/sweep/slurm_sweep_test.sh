#!/usr/bin/env bash
# Sweeps on a one-node Slurm cluster made for the test: a munge key and a
# slurm.conf in a temporary directory, munged, slurmctld and slurmd started in
# the foreground as the current user with their sockets, state, spool, logs and
# pid files there and their ports on localhost, stopped by their process ids at
# the end whatever happens.
#  - A sweep of 2 values x 3 seeds through scripts/slurm/submit (sweep.sbatch
#    as a job array, merge.sbatch after it), from a copy of the scripts and a
#    description in a directory whose name a shell would act on: the merged
#    results and the table are checked, nothing hidden in the path is run and
#    no other file appears.
#  - A run cut after it finished is made again by a second submit, and only it,
#    with the companion that submit's --program names (relative to the
#    directory submit is called in), in the task and in the merge; a third
#    submit only merges.
#  - sweep.sbatch and merge.sbatch submitted by hand from a directory without
#    a checkout, with a relative description, find the scripts themselves,
#    and the companion (sweep.sbatch) or take it from a relative --program
#    (merge.sbatch).
#
#   slurm_sweep_test.sh PERCSIM_BATCH CHECKOUT
#
# Exits with 77 (skipped) when Slurm or munge is missing (scripts/install-deps
# installs them).
set -euo pipefail

batch=$(realpath "$1")
checkout=$(realpath "$2")
source "$checkout/tests/sweep/checks.sh"

export PATH=$PATH:/usr/sbin:/sbin
for c in munged mungekey slurmctld slurmd sbatch squeue sinfo scontrol scancel; do
  command -v "$c" >/dev/null 2>&1 || {
    echo "SKIPPED: $c is missing: slurm-wlm and munge are not installed (scripts/install-deps installs them)"
    exit 77
  }
done
unset PERCSIM_BATCH PERCSIM_SWEEP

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
    for f in "$tmp"/log/* "$tmp"/*/sweep/logs/* "$tmp"/elsewhere/*.log; do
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

queue_empty() { [ -z "$(squeue -h -o %i)" ]; }

# ---- The sweep from a checkout and a description under a directory whose
# name holds everything a shell would act on (and a Slurm file-name pattern),
# submitted from $tmp/here, where an injected command would leave its file.
work=$tmp/$awkward_name
mkdir -p "$work" "$tmp/here"
make_checkout "$checkout" "$work/checkout" "$batch"
write_sweep "$work/sweep.txt" sweep
out=$work/sweep
cd "$tmp/here"
"$work/checkout/scripts/slurm/submit" "$work/sweep.txt" --time=10 | tee "$tmp/submit.out"
grep -q '^sweep tasks 0-5: job ' "$tmp/submit.out" || fail "submit did not submit the six tasks"
wait_for 300 queue_empty || fail "the sweep did not end within 300 s: $(squeue)"
check_sweep "$out" "$batch"
no_injection "$tmp"
only_entries "$tmp/here"
only_entries "$work" checkout sweep.txt sweep
only_entries "$out" h_l-4 h_l-6 logs table.csv
[ "$(find "$out/logs" -type f | wc -l)" -eq 7 ] || fail "not six task logs and a merge log: $(ls "$out/logs")"

# ---- A run cut after it finished: submitted again, only its task runs, with
# the companion --program names, relative to the directory submit is called
# in; the jobs run elsewhere and get it whole.
cut=$out/h_l-4/seed-1002
sed -i '$d' "$cut/Sdim_clusters.csv"
write_logging_program "$work/logging batch" "$batch" "$tmp/program.log"
"$work/checkout/scripts/slurm/submit" --program "../$awkward_name/logging batch" "$work/sweep.txt" \
  --time=10 >"$tmp/submit2.out" 2>&1
grep -q '^sweep tasks 2: job ' "$tmp/submit2.out" || fail "a second submit did not rerun task 2 alone: $(cat "$tmp/submit2.out")"
grep -q "^task 2: .*Sdim_clusters.csv" "$tmp/submit2.out" || fail "submit did not say what is wrong with task 2: $(cat "$tmp/submit2.out")"
wait_for 300 queue_empty || fail "the second sweep did not end within 300 s: $(squeue)"
check_sweep "$out" "$batch"
grep -q -- "--seed 1002 --out " "$tmp/program.log" && grep -q '^merge ' "$tmp/program.log" ||
  fail "the task and the merge did not run the companion --program names: $(cat "$tmp/program.log")"
[ "$(grep -c -- "--seed " "$tmp/program.log")" -eq 1 ] || fail "runs made again: $(cat "$tmp/program.log")"
rm "$work/logging batch"

# Submitted again with every run finished, only the merge is made.
"$work/checkout/scripts/slurm/submit" "$work/sweep.txt" >"$tmp/submit3.out"
grep -q '^every task has finished; merging only' "$tmp/submit3.out" ||
  fail "a third submit ran tasks again: $(cat "$tmp/submit3.out")"
wait_for 120 queue_empty || fail "the third merge did not end within 120 s"
check_sweep "$out" "$batch"

# ---- The job scripts by hand, from a directory without a checkout, with the
# description named relative to it: Slurm runs copies of them from its spool
# directory, so they find the scripts through the path they were submitted
# from.
cat >"$work/hand.txt" <<'EOF'
edit        h_l
values      4
seeds       2
options     --L0 60 --MaxN_Matrix 2 --kol_clustS_zad 2 --MaxN_UsbS 2 --NaxN_Uzb 10 --MaxN_kroku 60 --images none
out         hand
EOF
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
jid=$(sbatch --parsable --array=0-1 --time=10 "$work/checkout/scripts/slurm/sweep.sbatch" "../$awkward_name/hand.txt")
write_logging_program "$work/logging batch" "$batch" "$tmp/hand-program.log"
sbatch --parsable --dependency="afterany:${jid%%;*}" --time=10 \
  "$work/checkout/scripts/slurm/merge.sbatch" --program "../$awkward_name/logging batch" \
  "../$awkward_name/hand.txt" >/dev/null
wait_for 300 queue_empty || fail "the sweep by hand did not end within 300 s: $(squeue)"
for f in *.log; do echo "----- $f"; cat "$f"; done >"$tmp/hand.logs"
for seed in 1 2; do
  "$batch" verify --finished "$work/hand/h_l-4/seed-$seed" >/dev/null || fail "task seed $seed by hand: $(cat "$tmp/hand.logs")"
done
"$batch" verify "$work/hand/h_l-4/merged" >/dev/null || fail "the merge by hand: $(cat "$tmp/hand.logs")"
[ "$(column "$work/hand/table.csv" status)" = merged ] || fail "the table by hand: $(cat "$work/hand/table.csv")"
grep -q '^merge ' "$tmp/hand-program.log" || fail "merge.sbatch did not run --program: $(cat "$tmp/hand.logs")"
cd "$tmp"
no_injection "$tmp"
echo "PASSED"
