#!/usr/bin/env bash
# Sweeps through scripts/sweep-parallel, with GNU parallel on this machine:
#  - descriptions that are refused, and ones read alike however they are typed;
#  - a description that names a program to run: every script refuses it with
#    exit 2 and a message, and the program never runs;
#  - a sweep of 2 values x 3 seeds, two runs at a time, from a copy of the
#    scripts and a description in a directory whose name a shell would act on:
#    every task runs, nothing hidden in the path is run, no other file appears;
#  - run directories each broken one way: the finished test refuses each, the
#    table marks their values, and a second call makes those runs again, and
#    only those, with the companion --program names (a relative path, over
#    PERCSIM_BATCH);
#  - runs under the streams count as finished under their own seed only;
#  - Ctrl-C and SIGTERM in the middle of a sweep: the runs stop with whole
#    files, nothing is merged, the tasks left are counted.
#
#   parallel_sweep_test.sh PERCSIM_BATCH CHECKOUT
#
# Exits with 77 (skipped) when GNU parallel is missing (scripts/install-deps
# installs it).
set -euo pipefail

batch=$(realpath "$1")
checkout=$(realpath "$2")
source "$checkout/tests/sweep/checks.sh"

command -v parallel >/dev/null 2>&1 || {
  echo "SKIPPED: GNU parallel is not installed (scripts/install-deps installs it)"
  exit 77
}
unset PERCSIM_BATCH PERCSIM_SWEEP

tmp=$(mktemp -d "${TMPDIR:-/tmp}/percsim-parallel.XXXXXX")
pid=''
cleanup() {
  local status=$?
  # A sweep a failed check left running, by its process id.
  [ -z "$pid" ] || kill -TERM "$pid" 2>/dev/null || true
  [ -z "$pid" ] || wait "$pid" 2>/dev/null || true
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT
sweep=$checkout/scripts/sweep

# ---- Descriptions that are refused, with the line or key at fault named.
while IFS='|' read -r text message; do
  printf '%b' "$text" >"$tmp/bad.txt"
  if "$sweep" count "$tmp/bad.txt" >"$tmp/bad.out" 2>&1; then
    fail "the description '$text' was taken"
  fi
  grep -qF "$message" "$tmp/bad.out" || fail "'$text': $(cat "$tmp/bad.out")"
done <<'EOF'
edit h_l\nvalue 4\n|line 2: unknown key 'value'
edit h_l\nseeds 2\n|no 'values'
edit h_l\nvalues 4 ../x\n|cannot name a directory
edit h_l\nvalues 4 6 4\n|the value '4' is given twice
edit h_l\nvalues 4\nseeds 0\n|'seeds' is not a positive count: '0'
edit h_l\nvalues 4\nseeds 000\n|'seeds' is not a positive count: '000'
edit h_l\nvalues 4\nseeds -2\n|'seeds' is not a decimal number: '-2'
edit h_l\nvalues 4\nseeds 0x10\n|'seeds' is not a decimal number: '0x10'
edit h_l\nvalues 4\nseeds 1e3\n|'seeds' is not a decimal number: '1e3'
edit h_l\nvalues 4\nseeds 2 3\n|'seeds' is not a decimal number: '2 3'
edit h_l\nvalues 4\nseeds 99999999999999999999\n|'seeds' is too large
edit h_l\nvalues 4\nfirst_seed 9223372036854775807\n|'first_seed' is too large
edit h_l\nvalues 4\nfirst_seed $(date)\n|'first_seed' is not a decimal number: '$(date)'
values 4\n|'edit' names no option
edit h_l\nvalues 4\nfirst_seed 86399999\nseeds 2\n|pass 86399999
edit h_l\nvalues 4\noptions --L0 "60"\n|line 3: quotes and backslashes are not read in 'options'
edit h_l\rvalues 4\rseeds 2\r|line 1 holds a control character
EOF

# ---- Descriptions read alike: CR LF line ends, leading zeros (decimal, never
# octal), comments only where a word begins with #.
printf 'edit h_l\nvalues 4 6\nseeds 2\nfirst_seed 10\nout sweep#1\n' >"$tmp/plain.txt"
"$sweep" tasks "$tmp/plain.txt" >"$tmp/plain.tasks"
[ "$(cut -f 3 "$tmp/plain.tasks" | tr '\n' ' ')" = "10 11 12 13 " ] || fail "seeds: $(cat "$tmp/plain.tasks")"
[ "$("$sweep" out "$tmp/plain.txt")" = "$tmp/sweep#1" ] || fail "a # inside a word began a comment"
while IFS= read -r text; do
  printf '%b' "$text" >"$tmp/same.txt"
  "$sweep" tasks "$tmp/same.txt" >"$tmp/same.tasks" 2>&1 || fail "'$text': $(cat "$tmp/same.tasks")"
  cmp -s "$tmp/plain.tasks" "$tmp/same.tasks" ||
    fail "'$text' gives the tasks$(printf '\n%s' "$(cat "$tmp/same.tasks")") instead of$(printf '\n%s' "$(cat "$tmp/plain.tasks")")"
done <<'EOF'
edit h_l\r\nvalues 4 6\r\nseeds 2\r\nfirst_seed 10\r\nout sweep#1\r\n
edit h_l\nvalues 4 6\nseeds 02\nfirst_seed 010\nout sweep#1
edit\th_l # the hole size\n# values 8\nvalues\t4  6\nseeds 0002\nfirst_seed 00000000010\nout sweep#1 # where
EOF

# ---- A description is data: one with a `program` line, relative to the
# description or whole, is refused by every script and job script, whatever
# it is asked, and the program it names never runs (it would leave MARKER).
printf '#!/bin/sh\ntouch %q\n' "$tmp/MARKER" >"$tmp/helper.sh"
chmod +x "$tmp/helper.sh"
checkout_scripts=$checkout/scripts
for named in helper.sh "$tmp/helper.sh"; do
  write_sweep "$tmp/named.txt" named
  echo "program     $named" >>"$tmp/named.txt"
  while IFS='|' read -r what; do
    read -ra call <<<"$what"
    status=0
    PERCSIM_SWEEP=$sweep SLURM_ARRAY_TASK_ID=0 SLURM_SUBMIT_DIR=$tmp \
      "$checkout_scripts/${call[0]}" "${call[@]:1}" "$tmp/named.txt" >"$tmp/named.out" 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "$what with 'program $named': exit $status: $(cat "$tmp/named.out")"
    grep -qF "line 9: 'program' is refused: a description is data and names no program to run" \
      "$tmp/named.out" || fail "$what with 'program $named': $(cat "$tmp/named.out")"
    grep -qF -- "--program PATH" "$tmp/named.out" || fail "$what: not told how to name the program"
    [ ! -e "$tmp/MARKER" ] || fail "$what ran the program a description named"
    [ ! -e "$tmp/named" ] || fail "$what made the sweep's directory"
  done <<'EOF'
sweep tasks
sweep count
sweep out
sweep unfinished
sweep merge
sweep --program /bin/true merge
sweep-parallel
sweep-parallel --program /bin/true
slurm/submit
slurm/sweep.sbatch
slurm/merge.sbatch
EOF
  # `run` takes the index after the description.
  status=0
  "$sweep" run "$tmp/named.txt" 0 >"$tmp/named.out" 2>&1 || status=$?
  [ "$status" -eq 2 ] && grep -qF "'program' is refused" "$tmp/named.out" ||
    fail "run with 'program $named': exit $status: $(cat "$tmp/named.out")"
  [ ! -e "$tmp/MARKER" ] || fail "run ran the program a description named"
done
rm "$tmp/named.txt" "$tmp/named.out"
# An empty or missing --program is refused too, never taken as none.
for call in "sweep --program= count" "sweep --program" "sweep-parallel --program=" "slurm/submit --program="; do
  read -ra call <<<"$call"
  status=0
  "$checkout_scripts/${call[0]}" "${call[@]:1}" "$tmp/plain.txt" >"$tmp/empty.out" 2>&1 || status=$?
  [ "$status" -eq 2 ] && grep -qF -- "--program" "$tmp/empty.out" ||
    fail "${call[*]}: exit $status: $(cat "$tmp/empty.out")"
done
rm "$tmp/empty.out"

# ---- A sweep from a checkout and a description whose directory's name holds
# everything a shell or parallel would act on, started from $tmp/run, where
# an injected command would leave its file. The scripts find the companion in
# the checkout themselves.
work=$tmp/$awkward_name
mkdir -p "$work" "$tmp/run" "$tmp/logs"
make_checkout "$checkout" "$work/checkout" "$batch"
write_sweep "$work/sweep.txt" sweep
cd "$tmp/run"
"$work/checkout/scripts/sweep-parallel" "$work/sweep.txt" -j2 >"$tmp/logs/first.out" 2>&1 ||
  fail "sweep-parallel: $(cat "$tmp/logs/first.out")"
out=$work/sweep
[ "$(tail -n +2 "$out/parallel.log" | wc -l)" -eq 6 ] || fail "parallel did not log six tasks"
check_sweep "$out" "$batch"
[ -z "$("$sweep" unfinished "$work/sweep.txt")" ] || fail "unfinished tasks left"
no_injection "$tmp"
only_entries "$tmp/run"
only_entries "$work" checkout sweep.txt sweep
only_entries "$out" h_l-4 h_l-6 parallel.log table.csv
only_entries "$out/h_l-4" seed-1000 seed-1001 seed-1002 merged

# ---- Run directories each broken one way (task: how). The finished test
# refuses each, naming the file (or the seed, for a whole run copied from
# another task, whose record verifies); the merge leaves their values out of
# the table's results and says why; a second call makes only those runs again.
dir_of() { "$sweep" tasks "$work/sweep.txt" | awk -F '\t' -v i="$1" '$1 == i { print $4 }'; }
# One digit of line 2 of a file changed into another: same size, new value.
change_a_value() {
  awk 'NR == 2 { for (i = 1; i <= length($0); ++i) { c = substr($0, i, 1)
                   if (c ~ /[0-9]/) { $0 = substr($0, 1, i - 1) ((c + 1) % 10) substr($0, i + 1); break } } }
       { print }' "$1" >"$1.new"
  mv "$1.new" "$1"
}
declare -A named=()
while IFS='|' read -r task how file; do
  d=$(dir_of "$task")
  case $how in
    cut) sed -i '$d' "$d/$file" ;;
    changed) change_a_value "$d/$file" ;;
    stale) cp "$(dir_of 4)/$file" "$d/$file" ;;
    removed) rm "$d/$file" ;;
    copied) rm -r "$d" && cp -R "$(dir_of 5)" "$d" ;;
  esac
  named[$task]=$file
done <<'EOF'
0|cut|Sdim_clusters.csv
1|changed|Sdim_stats.csv
2|stale|Sdim_clusters.csv
3|copied|seed 1005
4|removed|summary.json
EOF
"$sweep" unfinished "$work/sweep.txt" >"$tmp/logs/unfinished.out" 2>"$tmp/logs/unfinished.err"
[ "$(cat "$tmp/logs/unfinished.out")" = 0-4 ] ||
  fail "the broken runs are not the unfinished tasks: $(cat "$tmp/logs/unfinished.out" "$tmp/logs/unfinished.err")"
for task in 0 1 2 3; do
  grep "^task $task: " "$tmp/logs/unfinished.err" | grep -qF "${named[$task]}" ||
    fail "task $task: no word of ${named[$task]}: $(cat "$tmp/logs/unfinished.err")"
done
if "$sweep" merge "$work/sweep.txt" >"$tmp/logs/merge.out" 2>&1; then
  fail "a merge of broken runs succeeded: $(cat "$tmp/logs/merge.out")"
fi
[ "$(column "$out/table.csv" status | tr '\n' '|')" = "unfinished runs|missing runs|" ] ||
  fail "the table of a sweep with broken runs: $(cat "$out/table.csv")"
[ "$(column "$out/table.csv" directory | tr '\n' '|')" = "$out/h_l-4|$out/h_l-6|" ] ||
  fail "the table of a sweep with broken runs: $(cat "$out/table.csv")"
[ -z "$(column "$out/table.csv" clusters | tr -d '\n')" ] || fail "an unmerged value has results: $(cat "$out/table.csv")"

# The second call with the companion named by --program, relative to the
# working directory (through the awkward directory), over a PERCSIM_BATCH
# that would leave a marker: every task and the merge run the one named.
write_logging_program "$work/logging batch" "$batch" "$tmp/logs/program.log"
PERCSIM_BATCH=$tmp/helper.sh "$work/checkout/scripts/sweep-parallel" \
  --program "../$awkward_name/logging batch" "$work/sweep.txt" -j2 >"$tmp/logs/second.out" 2>&1 ||
  fail "sweep-parallel again: $(cat "$tmp/logs/second.out")"
[ "$(grep -c 'finished already' "$tmp/logs/second.out")" -eq 1 ] ||
  fail "the second call did not make the five broken runs again, and only them: $(cat "$tmp/logs/second.out")"
[ ! -e "$tmp/MARKER" ] || fail "PERCSIM_BATCH ran although --program was given"
for seed in 1000 1001 1002 1003 1004; do
  grep -q -- "--seed $seed --out " "$tmp/logs/program.log" || fail "the run of seed $seed was not made by --program: $(cat "$tmp/logs/program.log")"
done
[ "$(grep -c -- "--seed 1005 --out " "$tmp/logs/program.log")" -eq 0 ] || fail "the finished run was made again"
grep -q '^merge ' "$tmp/logs/program.log" && grep -q '^table ' "$tmp/logs/program.log" ||
  fail "the merge did not run --program: $(cat "$tmp/logs/program.log")"
rm "$work/logging batch"
check_sweep "$out" "$batch"
no_injection "$tmp"

# ---- Runs under the streams, whose record keeps the seed as stream_seed:
# each counts as finished under its own seed, and a copy of another task's
# run does not.
cat >"$work/streams.txt" <<'EOF'
edit     L0
values   40
seeds    2
options  --generator streams --MaxN_UsbS 1 --NaxN_Uzb 5 --MaxN_kroku 20 --images none
out      streams
EOF
for task in 0 1; do
  "$sweep" --program "$batch" run "$work/streams.txt" "$task" >"$tmp/logs/streams.out" 2>&1 ||
    fail "streams task $task: $(cat "$tmp/logs/streams.out")"
done
[ -z "$("$sweep" --program "$batch" unfinished "$work/streams.txt")" ] ||
  fail "finished runs under the streams taken as unfinished"
rm -r "$work/streams/L0-40/seed-2" && cp -R "$work/streams/L0-40/seed-1" "$work/streams/L0-40/seed-2"
[ "$("$sweep" --program "$batch" unfinished "$work/streams.txt" 2>"$tmp/logs/streams.err")" = 1 ] &&
  grep -qF "run of seed 1, not of seed 2" "$tmp/logs/streams.err" ||
  fail "a copied run under the streams: $(cat "$tmp/logs/streams.err")"
rm -r "$work/streams" "$work/streams.txt"

# ---- A stop in the middle of a sweep. Two runs of 2 statistics a cluster
# finish, two of 5000 (minutes) are stopped while they run. Ctrl-C on a
# terminal reaches the script's whole process group; a plain kill reaches the
# script alone.
cat >"$work/stop.txt" <<'EOF'
edit     MaxN_UsbS
values   2 5000
seeds    2
options  --L0 60 --MaxN_Matrix 2 --kol_clustS_zad 2 --NaxN_Uzb 10000 --MaxN_kroku 60 --images none
out      stop
EOF
stopped=("$work/stop/MaxN_UsbS-5000/seed-3" "$work/stop/MaxN_UsbS-5000/seed-4")
# Both long runs under way: each has begun its run description.
walking() { [ -e "${stopped[0]}/Descript.txt" ] && [ -e "${stopped[1]}/Descript.txt" ]; }
gone() { ! kill -0 "$1"; }
while read -r signal target code; do
  rm -rf "${stopped[@]}"
  # Job control gives the script a process group of its own, as a terminal's
  # foreground job has, and leaves SIGINT to it.
  set -m
  "$work/checkout/scripts/sweep-parallel" "$work/stop.txt" -j2 >"$tmp/logs/stop.out" 2>&1 &
  pid=$!
  set +m
  wait_for 120 walking || fail "the long runs did not start: $(cat "$tmp/logs/stop.out")"
  if [ "$target" = group ]; then kill "-$signal" -- "-$pid"; else kill "-$signal" "$pid"; fi
  wait_for 120 gone "$pid" || fail "SIG$signal to the $target: the sweep did not end: $(cat "$tmp/logs/stop.out")"
  status=0
  wait "$pid" || status=$?
  pid=''
  [ "$status" -eq "$code" ] || fail "SIG$signal to the $target: exit $status: $(cat "$tmp/logs/stop.out")"
  grep -qF "stopped by SIG$signal: 2 of 4 tasks have no finished run; nothing merged" "$tmp/logs/stop.out" ||
    fail "SIG$signal to the $target: $(cat "$tmp/logs/stop.out")"
  for d in "${stopped[@]}"; do
    "$batch" verify "$d" >/dev/null || fail "SIG$signal to the $target: $d is not whole: $(cat "$tmp/logs/stop.out")"
    if "$batch" verify --finished "$d" 2>/dev/null; then fail "SIG$signal: $d finished"; fi
  done
  ! ps -eo args | grep -F -- "$work/stop/" | grep -qv grep || fail "SIG$signal: a run outlived the sweep"
  [ "$(find "$work/stop" -name merged -o -name table.csv)" = '' ] || fail "SIG$signal: a stopped sweep was merged"
done <<'EOF'
INT group 130
TERM script 143
EOF
no_injection "$tmp"
echo "PASSED"
