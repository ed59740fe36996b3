#!/usr/bin/env bash
# A sweep of 2 values x 3 seeds with GNU parallel, two runs at a time, through
# scripts/sweep-parallel; then a run made to look failed is made again by a
# second call, and only that one.
#
#   parallel_sweep_test.sh PERCSIM_BATCH CHECKOUT
#
# Exits with 77 (skipped) when GNU parallel is missing and cannot be installed.
set -euo pipefail

batch=$(realpath "$1")
checkout=$(realpath "$2")
source "$checkout/tests/sweep/checks.sh"

if ! command -v parallel >/dev/null 2>&1; then
  echo "GNU parallel is missing; installing it with scripts/install-deps"
  "$checkout/scripts/install-deps" || true
  command -v parallel >/dev/null 2>&1 || {
    echo "SKIPPED: GNU parallel is not installed and could not be installed here"
    exit 77
  }
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/percsim-parallel.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# Descriptions that are refused, with the line at fault named.
while IFS='|' read -r text message; do
  printf '%b' "$text" >"$tmp/bad.txt"
  if "$checkout/scripts/sweep" count "$tmp/bad.txt" >"$tmp/bad.out" 2>&1; then
    fail "the description '$text' was taken"
  fi
  grep -qF "$message" "$tmp/bad.out" || fail "'$text': $(cat "$tmp/bad.out")"
done <<'EOF'
edit h_l\nvalue 4\n|unknown key 'value'
edit h_l\nseeds 2\n|no 'values'
edit h_l\nvalues 4 ../x\n|cannot name a directory
edit h_l\nvalues 4\nseeds 0\n|not a positive count
values 4\n|'edit' names no option
edit h_l\nvalues 4\nfirst_seed 86399999\nseeds 2\n|pass 86399999
EOF

write_sweep "$tmp/sweep.txt" "$batch" sweep
"$checkout/scripts/sweep-parallel" "$tmp/sweep.txt" -j2 >"$tmp/first.out" 2>&1 ||
  fail "sweep-parallel: $(cat "$tmp/first.out")"
[ "$(tail -n +2 "$tmp/sweep/parallel.log" | wc -l)" -eq 6 ] || fail "parallel did not log six tasks"
check_sweep "$tmp/sweep" "$batch"
[ -z "$("$checkout/scripts/sweep" unfinished "$tmp/sweep.txt")" ] || fail "unfinished tasks left"

# Task 4 (h_l 6, seed 1004) as a task that failed: it left no summary.
rm "$tmp/sweep/h_l-6/seed-1004/summary.json"
[ "$("$checkout/scripts/sweep" unfinished "$tmp/sweep.txt")" = 4 ] || fail "task 4 is not unfinished"
"$checkout/scripts/sweep-parallel" "$tmp/sweep.txt" -j2 >"$tmp/second.out" 2>&1 ||
  fail "sweep-parallel again: $(cat "$tmp/second.out")"
[ "$(grep -c 'finished already' "$tmp/second.out")" -eq 5 ] ||
  fail "the second call did not skip the five finished tasks: $(cat "$tmp/second.out")"
check_sweep "$tmp/sweep" "$batch"
echo "PASSED"
