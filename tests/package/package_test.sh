#!/usr/bin/env bash
# The Debian package as a user gets it: made by scripts/package, checked by
# lintian, unpacked into a temporary root with dpkg-deb -x and used from there,
# with nothing from a build tree: the companion's version, a seeded run that
# must give the golden run's files byte for byte, a merge of two runs, the
# window's help, the man pages, the completion, the menu entry, and a sweep
# with GNU parallel and through Slurm's submission (a stand-in sbatch that runs
# the job scripts as Slurm would, from a copy) from a directory outside any
# checkout.
#   package_test.sh SOURCE_DIR VERSION BUILD_DIR
# BUILD_DIR is where scripts/package builds: the test's own, so that the
# checkout's build-package/ and another test run are left alone.
set -euo pipefail

source_dir=$(realpath "$1")
version=$2
mkdir -p "$3"
build_dir=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "== scripts/package"
if ! "$source_dir/scripts/package" --out "$work" --build "$build_dir" >"$work/package.log" 2>&1; then
  tail -n 40 "$work/package.log"
  fail "scripts/package"
fi
deb=$work/percsim_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work")"

echo "== lintian"
# Errors and warnings fail; what lintian merely notes is shown.
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.txt" || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings"

echo "== control"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libssl3 libstdc++6 libc6; do
  [[ $depends == *"$library "* ]] || fail "Depends names no $library"
done
[[ $depends != *-dev* ]] || fail "Depends names a development package"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the version is not $version"

root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin

echo "== no path of the build"
for path in "$source_dir" "$build_dir"; do
  if grep -rlF "$path" "$root"; then fail "$path is in the files above"; fi
  while IFS= read -r -d '' gz; do
    ! zcat "$gz" | grep -qF "$path" || fail "$path is in $gz"
  done < <(find "$root" -name '*.gz' -print0)
done
# The build directory, also as the build flags map it (./build-package/...).
for program in percsim percsim-batch; do
  ! grep -qF build-package "$root/usr/bin/$program" || fail "the build directory is in $program"
done

# Every program is run by its path in the unpacked tree; one taken from PATH
# instead (an installed copy, or a build tree's) would stop the test.
mkdir "$work/shim"
for name in percsim percsim-batch percsim-sweep percsim-sweep-parallel percsim-slurm-submit; do
  printf '#!/bin/sh\necho "%s was taken from PATH, not from the package" >&2\nexit 99\n' "$name" \
    >"$work/shim/$name"
  chmod +x "$work/shim/$name"
done
export PATH="$work/shim:/usr/bin:/bin"
export LC_ALL=C.UTF-8
unset PERCSIM_BATCH PERCSIM_SWEEP DISPLAY WAYLAND_DISPLAY
cd "$work"

echo "== the libraries"
for program in "$bin/percsim" "$bin/percsim-batch"; do
  ! ldd "$program" | grep -E 'not found|build' || fail "$program: a library is missing"
done

echo "== percsim-batch"
[ "$("$bin/percsim-batch" --version)" = "percsim-batch $version" ] || fail "percsim-batch --version"

golden=$source_dir/tests/golden/holes
mapfile -t args <"$golden/args"
"$bin/percsim-batch" "${args[@]}" --out run1 --attempts run1/attempts.csv >run1.out ||
  fail "the seeded run exited with $?"
# summary.json with the values that differ from run to run masked, by the
# rule of the golden tests (tests/golden_test.cpp): the run's id, its start and
# end in UTC and the program's version.
masked_summary() {
  sed -E 's/^( *"(run_id|version|start_utc|end_utc)": ).*[^,](,?)$/\1"masked"\3/' "$1"
}
for expected in "$golden"/*; do
  name=$(basename "$expected")
  [ "$name" = args ] && continue
  if [ "$name" = summary.json ]; then
    cmp <(masked_summary "$expected") <(masked_summary "run1/$name") ||
      fail "the seeded run's $name differs from the golden run's beyond its id, times and version"
    continue
  fi
  cmp "$expected" "run1/$name" || fail "the seeded run's $name differs from the golden run's"
done
echo "the seeded run gave the golden files"

# The same run with the next seed, and the two merged.
for ((k = 0; k < ${#args[@]}; ++k)); do
  [ "${args[k]}" = --seed ] && args[k + 1]=$((args[k + 1] + 1))
done
"$bin/percsim-batch" "${args[@]}" --images none --out run2 >/dev/null || fail "the second run"
"$bin/percsim-batch" merge run1 run2 --out merged || fail "merge exited with $?"
grep -q '"merged_from"' merged/summary.json || fail "the merged summary names no runs"
grep -A3 '"merged_from"' merged/summary.json | grep -q run2 || fail "run2 is not among the merged"

echo "== percsim"
[ "$("$bin/percsim" --version)" = "percsim $version" ] || fail "percsim --version"
help=$(QT_QPA_PLATFORM=offscreen "$bin/percsim" --help) || fail "percsim --help exited with $?"
[[ $help == *"Usage: "*"percsim [options]"* && $help == *--version* ]] || fail "percsim --help: $help"

echo "== man pages"
for program in percsim percsim-batch percsim-sweep percsim-sweep-parallel percsim-slurm-submit; do
  page=$root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "no man page for $program"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/$program.man") || true
  [ -z "$warnings" ] || fail "man warns on $program.1: $warnings"
done
for program in percsim percsim-batch; do
  grep -q '^EXAMPLES' "$work/$program.man" || fail "$program.1 has no examples"
done
for section in 'EXIT STATUS' 'PERCSIM-BATCH MERGE' 'PERCSIM-BATCH TABLE' ENVIRONMENT FILES; do
  grep -q "^$section" "$work/percsim-batch.man" || fail "percsim-batch.1 has no $section"
done

echo "== completion"
(
  # shellcheck source=complete.sh
  source "$here/complete.sh"
  load_completion "$root/usr/share/bash-completion/completions/percsim-batch"
  [ "$(completions "$bin/percsim-batch merge --al")" = --allow-unfinished ] ||
    fail "the installed completion does not complete merge's options"
  [ "$(completions "$bin/percsim-batch --images n")" = none ] ||
    fail "the installed completion does not complete --images"
)

echo "== menu entry and metadata"
desktop-file-validate "$root/usr/share/applications/percsim.desktop" || fail "the desktop file"
grep -qx 'Exec=percsim' "$root/usr/share/applications/percsim.desktop" || fail "Exec is not percsim"
for icon in scalable/apps/percsim.svg 48x48/apps/percsim.png 256x256/apps/percsim.png; do
  [ -s "$root/usr/share/icons/hicolor/$icon" ] || fail "no icon $icon"
done
# No error; the one warning expected, until the project has a web domain to
# name its component after, is that its id is not a reverse domain name.
appstreamcli validate --no-net "$root/usr/share/metainfo/percsim.metainfo.xml" >"$work/appstream.txt" 2>&1 || true
cat "$work/appstream.txt"
! grep -E '^E:' "$work/appstream.txt" || fail "the AppStream metadata has errors"
! grep -E '^W:' "$work/appstream.txt" | grep -v cid-desktopapp-is-not-rdns ||
  fail "the AppStream metadata has warnings"

echo "== sweeps"
mkdir "$work/study"
cd "$work/study"
sweep_description() {
  cat <<END
edit        h_l
values      0 3
seeds       2
options     --L0 60 --MaxN_UsbS 2 --NaxN_Uzb 20 --MaxN_kroku 50 --images none
out         $1
END
}
expect_table() {
  [ -f "$1/table.csv" ] || fail "no sweep table in $1"
  [ "$(wc -l <"$1/table.csv")" -eq 3 ] || fail "$1/table.csv: $(cat "$1/table.csv")"
  for value in 0 3; do
    grep -q '"outcome" *: *"finished"' "$1/h_l-$value/merged/summary.json" ||
      fail "$1: the runs of h_l $value were not merged"
  done
}
sweep_description by-parallel >parallel.txt
status=0
"$bin/percsim-sweep-parallel" parallel.txt -j2 >parallel.log 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat parallel.log; fail "percsim-sweep-parallel exited with $status"; }
expect_table by-parallel

# sbatch as Slurm runs it: a copy of the job script, in the directory it was
# submitted from, once per array task, with the submitter's environment.
cat >"$work/shim/sbatch" <<'END'
#!/usr/bin/env bash
set -euo pipefail
spool=$(dirname "$0")/../spool
mkdir -p "$spool"
tasks=() script=''
while [ $# -gt 0 ] && [ -z "$script" ]; do
  case $1 in
    --array=*)
      IFS=, read -ra parts <<<"${1#--array=}"
      for part in "${parts[@]}"; do tasks+=($(seq "${part%-*}" "${part#*-}")); done
      ;;
    -*) ;;
    *) script=$1 ;;
  esac
  shift
done
echo "$script" >>"$spool/submitted"
job=$(($(wc -l <"$spool/submitted") + 100))
cp "$script" "$spool/job-$job"
for task in "${tasks[@]:-none}"; do
  if [ "$task" = none ]; then
    SLURM_SUBMIT_DIR=$PWD bash "$spool/job-$job" "$@" >&2
  else
    SLURM_SUBMIT_DIR=$PWD SLURM_ARRAY_TASK_ID=$task bash "$spool/job-$job" "$@" >&2
  fi
done
echo "$job"
END
chmod +x "$work/shim/sbatch"
sweep_description by-slurm >slurm.txt
"$bin/percsim-slurm-submit" slurm.txt --partition=short >slurm.log 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat slurm.log; fail "percsim-slurm-submit exited with $status"; }
expect_table by-slurm
[ "$(cat "$work/spool/submitted")" = "$root/usr/share/percsim/sweep.sbatch
$root/usr/share/percsim/merge.sbatch" ] || fail "submitted: $(cat "$work/spool/submitted")"

# A job script submitted by hand, outside a checkout, runs the installed
# percsim-sweep from PATH.
rm -r by-slurm/h_l-3/seed-4
PATH="$bin:$PATH" sbatch --array=3 "$root/usr/share/percsim/sweep.sbatch" "$work/study/slurm.txt" \
  >/dev/null 2>&1 || fail "sweep.sbatch submitted by hand"
grep -q '"outcome" *: *"finished"' by-slurm/h_l-3/seed-4/summary.json ||
  fail "sweep.sbatch submitted by hand made no run"

echo "the package installs and works from $root"
