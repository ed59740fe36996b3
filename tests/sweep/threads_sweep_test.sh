#!/usr/bin/env bash
# The threads the sweep scripts give each run, with a stand-in companion that
# writes each run's command line and a stand-in nproc that names the cores:
#  - scripts/sweep-parallel divides the cores between the runs at once and the
#    threads of each, says how on standard error and gives every run its
#    threads, in place of those of the description's options;
#  - the Slurm job script gives every run the CPUs of its task.
#
#   threads_sweep_test.sh CHECKOUT
#
# Exits with 77 (skipped) when GNU parallel is missing (scripts/install-deps
# installs it).
set -euo pipefail

checkout=$(realpath "$1")
source "$checkout/tests/sweep/checks.sh"

command -v parallel >/dev/null 2>&1 || {
  echo "SKIPPED: GNU parallel is not installed (scripts/install-deps installs it)"
  exit 77
}
unset PERCSIM_BATCH PERCSIM_SWEEP SLURM_CPUS_PER_TASK

tmp=$(mktemp -d "${TMPDIR:-/tmp}/percsim-threads.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
printf '#!/bin/sh\necho "$CORES"\n' >"$tmp/bin/nproc"
chmod +x "$tmp/bin/nproc"
# The companion: a run whose directory holds `done` has finished (its record
# names the seed written there); any other run writes its command line into
# the log and finishes nothing.
cat >"$tmp/companion" <<'EOF'
#!/usr/bin/env bash
case $1 in
  verify)
    [ "$2" != --help ] || { echo --finished; exit 0; }
    [ -e "$3/done" ]
    ;;
  table) [ "$2" != . ] || printf 'directory,run,seed\n.,x,%s\n' "$(cat done)" >"$4" ;;
  merge) ;;
  *) printf '%s\n' "$*" >>"$LOG" ;;
esac
EOF
chmod +x "$tmp/companion"
export LOG=$tmp/log PATH=$tmp/bin:$PATH
cat >"$tmp/sweep.txt" <<'EOF'
edit     h_l
values   4 6
seeds    3
options  --L0 60 --threads 9
out      sweep
EOF

# The threads each run was given, the same for every one ("none" when none was
# named, "mixed" when they differ).
threads_given() {
  local given
  given=$(sed -n 's/.*--threads \([0-9]*\).*/\1/p' "$LOG" | sort -u)
  if [ -z "$given" ]; then
    echo none
  elif [ "$(grep -c -- --threads "$LOG")" -ne "$(wc -l <"$LOG")" ] || [[ $given == *$'\n'* ]]; then
    echo mixed
  else
    echo "$given"
  fi
}

# cores | finished tasks | options | what sweep-parallel says | the threads of every run
# (one thread is the companion's default and is not named).
while IFS='|' read -r cores finished options said threads; do
  case=" $cores cores, $finished finished, options '$options'"
  rm -rf "$tmp/sweep" "$LOG"
  while IFS=$'\t' read -r _ _ seed dir; do
    mkdir -p "$dir"
    echo "$seed" >"$dir/done"
  done < <("$checkout/scripts/sweep" tasks "$tmp/sweep.txt" | head -n "$finished")
  read -ra words <<<"$options"
  status=0
  CORES=$cores "$checkout/scripts/sweep-parallel" --program "$tmp/companion" "$tmp/sweep.txt" \
    "${words[@]}" >"$tmp/out" 2>"$tmp/err" || status=$?
  [ "$status" -le 1 ] || fail "$case: exit $status: $(cat "$tmp/err")"
  grep -qxF "sweep-parallel: $said" "$tmp/err" || fail "$case: $(cat "$tmp/err")"
  [ "$(wc -l <"$LOG")" -eq $((6 - finished)) ] || fail "$case: the runs made: $(cat "$LOG")"
  [ "$(threads_given)" = "$threads" ] || fail "$case: the runs were given: $(cat "$LOG")"
done <<'EOF'
16|0||6 runs at once x 2 threads each on 16 cores|2
16|4||2 runs at once x 8 threads each on 16 cores|8
2|0||2 runs at once x 1 thread each on 2 cores|none
1|0||1 run at once x 1 thread each on 1 core|none
16|0|-j4|4 runs at once x 4 threads each on 16 cores|4
16|0|-j 3|3 runs at once x 5 threads each on 16 cores|5
16|0|--jobs=32|32 runs at once x 1 thread each on 16 cores (more threads than cores)|none
16|0|-j 25%|4 runs at once x 4 threads each on 16 cores|4
16|0|-P 8|8 runs at once x 2 threads each on 16 cores|2
16|0|--threads 3|5 runs at once x 3 threads each on 16 cores|3
16|0|-j2 --threads=12|2 runs at once x 12 threads each on 16 cores (more threads than cores)|12
8|0|--sshlogin :|the runs go over the ssh logins, 1 thread each (--threads N gives each run N)|none
EOF
# --threads before the description as well; one that is no count is refused.
rm -rf "$tmp/sweep" "$LOG"
CORES=16 "$checkout/scripts/sweep-parallel" --threads 8 --program "$tmp/companion" "$tmp/sweep.txt" \
  -j1 >/dev/null 2>"$tmp/err" || true
grep -qxF "sweep-parallel: 1 run at once x 8 threads each on 16 cores" "$tmp/err" &&
  [ "$(threads_given)" = 8 ] || fail "--threads before the description: $(cat "$tmp/err" "$LOG")"
for bad in 0 -2 x ''; do
  status=0
  "$checkout/scripts/sweep-parallel" --threads "$bad" "$tmp/sweep.txt" >"$tmp/err" 2>&1 || status=$?
  [ "$status" -eq 2 ] && grep -qF "not a number of threads" "$tmp/err" ||
    fail "--threads '$bad': exit $status: $(cat "$tmp/err")"
done

# The Slurm job: the CPUs of its task (--cpus-per-task), or one.
for cpus in '' 1 6; do
  rm -rf "$tmp/sweep" "$LOG"
  env SLURM_ARRAY_TASK_ID=0 SLURM_SUBMIT_DIR="$tmp" PERCSIM_SWEEP="$checkout/scripts/sweep" \
    ${cpus:+SLURM_CPUS_PER_TASK=$cpus} "$checkout/scripts/slurm/sweep.sbatch" --program "$tmp/companion" sweep.txt >"$tmp/err" 2>&1 ||
    fail "sweep.sbatch with ${cpus:-no} CPUs a task: $(cat "$tmp/err")"
  want=${cpus:-1}
  [ "$want" != 1 ] || want=none
  [ "$(threads_given)" = "$want" ] || fail "sweep.sbatch with ${cpus:-no} CPUs a task: $(cat "$LOG")"
done
echo "PASSED"
