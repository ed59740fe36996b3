#!/usr/bin/env bash
# Runs of the companion on a small tmpfs that fills up: whatever moment the
# disk is full at, a run that could not write a file ends with exit code 3 and
# a message naming the file, and leaves no summary.json that vouches for a cut
# file and no twin a file was being written under; a run that could write
# everything has a record its files verify.
#
#   disk_full_test.sh PERCSIM_BATCH
#
# Mounting a file system needs root (or the capability): skipped with 77
# where it is not allowed.
set -u

batch=$1

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: mounting a tmpfs needs root"
  exit 77
fi
work=$(mktemp -d)
disk=$work/disk
mkdir "$disk"
if ! mount -t tmpfs -o size=4m,mode=0755 percsim-test "$disk" 2>/dev/null; then
  rmdir "$disk" "$work"
  echo "SKIP: a tmpfs cannot be mounted here"
  exit 77
fi
trap 'umount "$disk"; rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# fill BYTES: the disk emptied, then filled up to BYTES of free space.
fill() {
  rm -rf "${disk:?}"/*
  local avail
  avail=$(df -B1 --output=avail "$disk" | tail -n 1)
  if [ "$avail" -gt "$1" ]; then
    head -c $((avail - $1)) /dev/zero >"$disk/filler" 2>/dev/null
  fi
}

# check NAME CODE: what a run that ended with CODE left in $disk/run.
check() {
  local name=$1 code=$2 err=$work/stderr.txt
  case $code in
    0 | 4)
      "$batch" verify "$disk/run" >/dev/null 2>"$work/verify.txt" ||
        fail "$name: exit $code, but its record does not verify: $(cat "$work/verify.txt")"
      ;;
    3)
      grep -q "No space left on device" "$err" ||
        fail "$name: exit 3 without saying the disk is full: $(cat "$err")"
      grep -q "$disk/run" "$err" || fail "$name: the message names no file: $(cat "$err")"
      [ ! -e "$disk/run/summary.json" ] ||
        fail "$name: a record was written although a file could not be"
      ;;
    *) fail "$name: exit $code: $(cat "$err")" ;;
  esac
  # However the run ended, no file stays under the name it was written under
  # (its twin): it is in place or gone.
  for twin in "$disk"/run/*.part-* "$disk"/run/*.part "$work"/*.part-*; do
    [ -e "$twin" ] || [ -L "$twin" ] || continue
    fail "$name: $twin left behind"
  done
}

# A finished run with every image, the disk full at every stage of it: its
# start, its snapshots, its end.
small=(--L0 60 --MaxN_kroku 200 --NaxN_Uzb 10 --MaxN_UsbS 3 --kol_clustS_zad 2 --seed 7)
codes=""
for free in 0 4096 16384 65536 131072 262144 524288 786432 1048576 2097152 3145728; do
  fill "$free"
  "$batch" "${small[@]}" --out "$disk/run" --attempts "$disk/run/attempts.csv" \
    >/dev/null 2>"$work/stderr.txt"
  code=$?
  check "finished run, $free bytes free" "$code"
  codes="$codes $code"
done
case "$codes" in *" 3"*) ;; *) fail "the disk never filled:$codes" ;; esac
case "$codes" in *" 0"*) ;; *) fail "no run finished:$codes" ;; esac

# A stopped run whose walks need more room at the end than is left.
long=(--MaxN_Matrix 50 --kol_clustS_zad 50 --MaxN_kroku 1000 --NaxN_Uzb 10 --MaxN_UsbS 10
      --images none)
fill 262144
"$batch" "${long[@]}" --out "$disk/run" --attempts "$work/attempts.csv" \
  >/dev/null 2>"$work/stderr.txt" &
pid=$!
# Stopped once the walks of a cluster are in memory: its attempt, counted, is
# in the attempts file (kept off the small disk).
for _ in $(seq 1 600); do
  awk -F, '$9 == 1 { found = 1 } END { exit !found }' "$work"/attempts.csv.part-* 2>/dev/null &&
    break
  sleep 0.05
done
kill -TERM "$pid"
wait "$pid"
code=$?
[ "$code" -eq 3 ] || fail "stopped run on a full disk: exit $code instead of 3"
check "stopped run" "$code"
echo "the stopped run said: $(cat "$work/stderr.txt")"

[ "$failures" -eq 0 ] && echo "PASSED: runs on a full disk"
[ "$failures" -eq 0 ]
