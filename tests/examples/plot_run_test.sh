#!/usr/bin/env bash
# examples/plot_run.py without a display, on copies of the golden runs, on a
# merged result (no Sdim_av.dat, no attempts file), on walks recorded on the
# log-spaced grid and on a run that halted without a cluster: it writes its
# PNG, leaves the directory as it was, prints the threshold and the exponents
# exactly as summary.json holds them (none for a null), and its fit of
# Sdim_stats.csv over the range used gives summary.json's d_s and d_w.
# Skipped (77) when no python3 here has pandas and matplotlib.
#   plot_run_test.sh PERCSIM_BATCH SOURCE_DIR
set -euo pipefail

program=$(realpath "$1")
source_dir=$(realpath "$2")

# The Debian packages go to the system's python3, which another python3
# earlier on PATH does not see.
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 &&
    "$candidate" -c 'import pandas, matplotlib' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || { echo "SKIP: no python3 with pandas and matplotlib"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY MPLBACKEND
export MPLCONFIGDIR="$work/matplotlib"

for run in plain holes question; do cp -r "$source_dir/tests/golden/$run" "$work/$run"; done
for seed in 1000 2000; do
  "$program" --L0 60 --MaxN_UsbS 2 --NaxN_Uzb 10 --MaxN_kroku 40 --d_krok_i 2 --d_krok_j 2 \
    --seed "$seed" --images none --out "$work/run$seed" >/dev/null
done
"$program" merge "$work/run1000" "$work/run2000" --out "$work/merged" >/dev/null
# No source lattice within two placements: no attempt, no cluster, every
# result empty or null.
# A walk beyond 65535 steps, recorded on the log-spaced grid.
"$program" --L0 300 --MaxN_UsbS 2 --NaxN_Uzb 2 --MaxN_kroku 70000 --seed 9 --threads 1 \
  --images none --out "$work/long" >/dev/null
status=0
"$program" --L0 60 --h_l 5 --H_c0 600 --H_c_max 601 --max_try_BhM_build 2 --seed 5 \
  --images none --out "$work/halted" >/dev/null 2>"$work/halted.log" || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: the run meant to halt ended with $status"; exit 1; }

failures=0
for dir in plain holes question merged long halted; do
  before=$(cd "$work/$dir" && ls -l --time-style=+%s.%N)
  if ! "$python" "$source_dir/examples/plot_run.py" "$work/$dir" --out "$work/$dir.png" \
    >"$work/$dir.txt"; then
    echo "FAIL: $dir: the script failed"
    failures=$((failures + 1))
    continue
  fi
  [ "$before" = "$(cd "$work/$dir" && ls -l --time-style=+%s.%N)" ] ||
    { echo "FAIL: $dir: the directory changed"; failures=$((failures + 1)); }
  "$python" - "$work/$dir" "$work/$dir.txt" "$work/$dir.png" <<'EOF' || failures=$((failures + 1))
import json, math, sys

directory, printed, png = sys.argv[1:]
summary = json.load(open(directory + "/summary.json", encoding="utf-8"))
t, e = summary["threshold"], summary["exponents"]
expected = {"threshold_n": t["n"], "threshold_mean": t["mean"], "threshold_se": t["se"],
            "d_s": e["d_s"], "d_s_se": e["d_s_se"], "d_w": e["d_w"], "d_w_se": e["d_w_se"],
            "fit_from_used": e["fit_from_used"], "fit_to_used": e["fit_to_used"]}
got = dict(line.split(" ", 1) for line in open(printed).read().splitlines())
problems = []
for name, value in expected.items():
    text = got.get(name)
    if text is None or (value is None) != (text == "none") or \
            (value is not None and float(text) != value):
        problems.append(f"{name}: printed {text}, summary.json has {value}")
for name in ("d_s", "d_w"):
    refit = got.get(name + "_refit")
    if e[name] is None and refit == "none":
        continue
    if e[name] is None or refit in (None, "none") or \
            not math.isclose(float(refit), e[name], rel_tol=1e-12):
        problems.append(f"{name}_refit {refit} is not summary.json's {e[name]}")
with open(png, "rb") as f:
    if f.read(8) != b"\x89PNG\r\n\x1a\n":
        problems.append(png + " is not a PNG")
for p in problems:
    print(f"FAIL: {directory}: {p}")
sys.exit(1 if problems else 0)
EOF
done
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "plot_run.py: 6 directories read and drawn"
