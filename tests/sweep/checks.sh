# shellcheck shell=bash
# The sweep both sweep tests make, the place they make it in, and the checks
# of what it leaves: sourced by slurm_sweep_test.sh and parallel_sweep_test.sh.

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# wait_for SECONDS COMMAND...: waits up to SECONDS for COMMAND to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 5))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

# A directory name a shell would act on if a script let it: spaces, both
# quotes, a ;, $(...), backquotes, GNU parallel's {} and {= perl =}, and a
# Slurm file-name pattern. Whatever runs a piece of it creates a file whose
# name holds INJECTED in the working directory; no_injection looks for it.
readonly awkward_name="a b'c\"d;touch INJECTED-1;\$(touch INJECTED-2) \`touch INJECTED-3\` {} {=system('touch INJECTED-4')=} %j"

# make_checkout CHECKOUT DIR PERCSIM_BATCH: the scripts of CHECKOUT in DIR,
# with the companion where a checkout's build puts it, so that the scripts
# find it there as they would in a checkout.
make_checkout() {
  mkdir -p "$2/build/batch"
  cp -RL "$1/scripts" "$2/"
  ln -s "$3" "$2/build/batch/percsim-batch"
}

# no_injection DIR...: no file of an injected command in any of the DIRs, nor
# anywhere below them.
no_injection() {
  local found
  found=$(find "$@" -name 'INJECTED-*' 2>/dev/null)
  [ -z "$found" ] || fail "a command hidden in a path was run: $found"
}

# only_entries DIR NAME...: DIR holds exactly the entries NAME...
only_entries() {
  local dir=$1 got want
  shift
  got=$(cd "$dir" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort)
  want=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [ "$got" = "$want" ] || fail "$dir holds [$(echo "$got" | tr '\n' '|')] instead of [$(echo "$want" | tr '\n' '|')]"
}

# write_sweep FILE OUT: 2 values of h_l x 3 seeds, runs of a second or two.
# A description names no program: the scripts find the companion themselves,
# or take it from --program or PERCSIM_BATCH.
write_sweep() {
  cat >"$1" <<EOF
# hole sizes on a small lattice, three seeded runs each
edit        h_l
values      4 6
seeds       3
first_seed  1000
options     --L0 60 --MaxN_Matrix 2 --kol_clustS_zad 2
options     --MaxN_UsbS 2 --NaxN_Uzb 10 --MaxN_kroku 60 --images none
out         $2
EOF
}

# write_logging_program FILE PERCSIM_BATCH LOG: a companion at FILE that
# writes each command line it is given into LOG, a line each, and runs
# PERCSIM_BATCH with it; for the tests of --program and PERCSIM_BATCH.
write_logging_program() {
  {
    echo '#!/usr/bin/env bash'
    printf 'printf "%%s\\n" "$*" >>%q\n' "$3"
    printf 'exec %q "$@"\n' "$2"
  } >"$1"
  chmod +x "$1"
}

# column FILE NAME: the values of the CSV column NAME, one a line; quoted
# fields are read as CSV quotes them (none of them holds a line end).
column() {
  awk -v name="$2" '
    function split_csv(line,   i, c, f, quoted, n) {
      n = 0; f = ""; quoted = 0
      for (i = 1; i <= length(line); ++i) {
        c = substr(line, i, 1)
        if (quoted) {
          if (c != "\"") f = f c
          else if (substr(line, i + 1, 1) == "\"") { f = f c; ++i }
          else quoted = 0
        } else if (c == "\"") quoted = 1
        else if (c == ",") { fields[++n] = f; f = "" }
        else f = f c
      }
      fields[++n] = f
      return n
    }
    NR == 1 { n = split_csv($0); for (i = 1; i <= n; ++i) if (fields[i] == name) c = i; next }
    c { split_csv($0); print fields[c] }' "$1"
}

# A text as a JSON string holds it (no control characters here).
json_string() {
  local s=${1//\\/\\\\}
  printf '"%s"' "${s//\"/\\\"}"
}

# check_sweep OUT PERCSIM_BATCH: every run finished and its record verifies,
# each value's runs merged as one run of all their clusters, and the sweep
# table holds a merged row a value.
check_sweep() {
  local out=$1 batch=$2 value dir runs clusters rows merged row=0 table=$1/table.csv runs_table
  [ -f "$table" ] || fail "no sweep table $table"
  runs_table=$(mktemp)
  for value in 4 6; do
    row=$((row + 1))
    runs=()
    for dir in "$out/h_l-$value"/seed-*; do
      "$batch" verify --finished "$dir" >/dev/null || fail "$dir did not finish"
      runs+=("$dir")
    done
    [ ${#runs[@]} -eq 3 ] || fail "h_l $value: ${#runs[@]} runs instead of 3"
    merged=$out/h_l-$value/merged
    "$batch" verify "$merged" >/dev/null || fail "$merged does not verify"
    for dir in "${runs[@]}"; do
      grep -qF "$(json_string "$dir")" "$merged/summary.json" || fail "$merged/summary.json does not name $dir"
    done
    # The merged clusters are the runs' clusters, renumbered one after another.
    "$batch" table "${runs[@]}" --out "$runs_table" || fail "table of the runs of h_l $value"
    clusters=$(column "$runs_table" clusters | awk '{ s += $1 } END { print s }')
    [ "$clusters" -gt 0 ] || fail "h_l $value: no clusters walked"
    [ "$(column "$merged/Sdim_clusters.csv" cluster | sort -nu | tail -n 1)" = "$clusters" ] ||
      fail "h_l $value: the merged clusters are not numbered 1..$clusters"
    rows=$(($(cat "${runs[@]/%//Sdim_clusters.csv}" | wc -l) - 3))
    [ "$(($(wc -l <"$merged/Sdim_clusters.csv") - 1))" = "$rows" ] ||
      fail "h_l $value: the merged Sdim_clusters.csv does not hold every row of the runs"
    [ "$(column "$table" clusters | sed -n "${row}p")" = "$clusters" ] ||
      fail "h_l $value: the table's clusters are not the runs' $clusters"
  done
  rm -f "$runs_table"

  [ "$(wc -l <"$table")" -eq 3 ] || fail "the table has not a header and two rows: $(cat "$table")"
  [ "$(column "$table" directory)" = "$out/h_l-4/merged"$'\n'"$out/h_l-6/merged" ] ||
    fail "the table's directories: $(cat "$table")"
  [ "$(column "$table" h_l | tr '\n' ' ')" = "4 6 " ] || fail "the table's h_l column: $(cat "$table")"
  [ "$(column "$table" runs | tr '\n' ' ')" = "3 3 " ] || fail "the table's runs column: $(cat "$table")"
  [ "$(column "$table" status | tr '\n' ' ')" = "merged merged " ] ||
    fail "the table's status column: $(cat "$table")"
}
