# shellcheck shell=bash
# The sweep both sweep tests make, and the checks of what it leaves: sourced by
# slurm_sweep_test.sh and parallel_sweep_test.sh.

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# write_sweep FILE PERCSIM_BATCH OUT: 2 values of h_l x 3 seeds, runs of a
# second or two.
write_sweep() {
  cat >"$1" <<EOF
# hole sizes on a small lattice, three seeded runs each
edit        h_l
values      4 6
seeds       3
first_seed  1000
options     --L0 60 --MaxN_Matrix 2 --kol_clustS_zad 2
options     --MaxN_UsbS 2 --NaxN_Uzb 10 --MaxN_kroku 60 --images none
program     $2
out         $3
EOF
}

# column FILE NAME: the values of the CSV column NAME, one a line (no quoted
# fields in the files checked here).
column() {
  awk -F, -v name="$2" 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == name) c = i; next }
                        c { print $c }' "$1"
}

# check_sweep OUT PERCSIM_BATCH: every run finished, each value's runs merged
# as one run of all their clusters, and the sweep table holds a row a value.
check_sweep() {
  local out=$1 batch=$2 value dir runs clusters rows merged
  for value in 4 6; do
    runs=()
    for dir in "$out/h_l-$value"/seed-*; do
      grep -Eq '"outcome"[[:space:]]*:[[:space:]]*"finished"' "$dir/summary.json" ||
        fail "$dir did not finish"
      runs+=("$dir")
    done
    [ ${#runs[@]} -eq 3 ] || fail "h_l $value: ${#runs[@]} runs instead of 3"
    merged=$out/h_l-$value/merged
    for dir in "${runs[@]}"; do
      grep -qF "\"$dir\"" "$merged/summary.json" || fail "$merged/summary.json does not name $dir"
    done
    # The merged clusters are the runs' clusters, renumbered one after another.
    "$batch" table "${runs[@]}" --out "$out/runs-$value.csv" || fail "table of the runs of h_l $value"
    clusters=$(column "$out/runs-$value.csv" clusters | awk '{ s += $1 } END { print s }')
    [ "$clusters" -gt 0 ] || fail "h_l $value: no clusters walked"
    [ "$(column "$merged/Sdim_clusters.csv" cluster | sort -nu | tail -n 1)" = "$clusters" ] ||
      fail "h_l $value: the merged clusters are not numbered 1..$clusters"
    rows=$(($(cat "${runs[@]/%//Sdim_clusters.csv}" | wc -l) - 3))
    [ "$(($(wc -l <"$merged/Sdim_clusters.csv") - 1))" = "$rows" ] ||
      fail "h_l $value: the merged Sdim_clusters.csv does not hold every row of the runs"
  done

  local table=$out/table.csv
  [ -f "$table" ] || fail "no sweep table $table"
  [ "$(wc -l <"$table")" -eq 3 ] || fail "the table has not a header and two rows: $(cat "$table")"
  [ "$(column "$table" h_l | tr '\n' ' ')" = "4 6 " ] || fail "the table's h_l column: $(cat "$table")"
  [ "$(column "$table" runs | tr '\n' ' ')" = "3 3 " ] || fail "the table's runs column: $(cat "$table")"
  for value in 4 6; do
    clusters=$(column "$out/runs-$value.csv" clusters | awk '{ s += $1 } END { print s }')
    grep -q "^$(printf '%s' "$out/h_l-$value/merged" | sed 's/[.[\*^$/]/\\&/g')," "$table" ||
      fail "the table has no row for h_l $value"
    [ "$(awk -F, -v v="$value" 'NR == 1 { for (i = 1; i <= NF; ++i) { if ($i == "h_l") h = i; if ($i == "clusters") c = i }; next }
                                $h == v { print $c }' "$table")" = "$clusters" ] ||
      fail "h_l $value: the table's clusters are not the runs' $clusters"
  done
}
