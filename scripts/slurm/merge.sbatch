#!/usr/bin/env bash
# Merges the runs of every value of a sweep into <out>/<edit>-<value>/merged and
# writes the sweep table <out>/table.csv, with a row for every value, once the
# array of sweep.sbatch is over. scripts/slurm/submit submits it; by hand, from
# any directory:
#
#   sbatch --dependency=afterany:<array job id> path/to/scripts/slurm/merge.sbatch [--program PATH] sweep.txt
#
# A relative description is taken from the directory sbatch was called in.
# --program PATH names the companion (percsim-batch) that merges (a relative
# PATH is also taken from that directory); without it scripts/sweep finds it:
# $PERCSIM_BATCH, then the one installed beside it or built in its checkout,
# then percsim-batch on the PATH. A description never names it.
# afterany merges whatever finished (a value with a run that did not finish is
# reported, left unmerged and marked in the table); afterok merges only when
# every task succeeded.
#SBATCH --job-name=percsim-merge
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=percsim-merge-%j.log
set -euo pipefail

usage="usage: sbatch merge.sbatch [--program PATH] SWEEP_DESCRIPTION"
# The arguments as submitted, which the job's Command ends with.
submitted=("$@")
# The options of scripts/sweep: --program, its path made whole from the
# directory sbatch was called in.
sweep_options=()
if [[ ${1:-} == --program || ${1:-} == --program=* ]]; then
  if [ "$1" = --program ]; then
    [ $# -ge 2 ] || { echo "--program needs the path of the companion; $usage" >&2; exit 2; }
    program=$2
    shift
  else
    program=${1#--program=}
  fi
  shift
  [ -n "$program" ] || { echo "--program names no program; $usage" >&2; exit 2; }
  [[ $program != */* || $program == /* ]] || program=${SLURM_SUBMIT_DIR:-$PWD}/$program
  sweep_options=(--program "$program")
fi
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }

# ---- Where scripts/sweep is -------------------------------------------------
# Slurm runs a copy of this file from its spool directory, so its own path
# says nothing. In order: PERCSIM_SWEEP (submit sets it); beside the file that
# was submitted, whose path the job's Command holds before the arguments
# (scripts/sweep of a checkout, or percsim-sweep in the bin/ beside the
# share/percsim/ of an installation); scripts/sweep of the directory the job
# was submitted from; percsim-sweep on the PATH.
find_sweep() {
  local info line command='' dir candidate
  if [ -n "${PERCSIM_SWEEP:-}" ]; then
    printf '%s' "$PERCSIM_SWEEP"
    return
  fi
  if [ -n "${SLURM_JOB_ID:-}" ]; then
    info=$(scontrol show job "$SLURM_JOB_ID" 2>/dev/null) || info=''
    while IFS= read -r line; do
      if [[ $line =~ ^[[:space:]]*Command=(.*)$ ]]; then
        command=${BASH_REMATCH[1]}
        break
      fi
    done <<<"$info"
  fi
  if [[ $command == /*" $*" ]]; then
    dir=$(dirname -- "${command%" $*"}")
    for candidate in "$dir/../sweep" "$dir/../../bin/percsim-sweep"; do
      if [ -x "$candidate" ]; then
        printf '%s' "$candidate"
        return
      fi
    done
  fi
  if [ -x "${SLURM_SUBMIT_DIR:-.}/scripts/sweep" ]; then
    printf '%s' "${SLURM_SUBMIT_DIR:-.}/scripts/sweep"
  elif command -v percsim-sweep >/dev/null 2>&1; then
    printf '%s' percsim-sweep
  else
    echo "merge.sbatch: scripts/sweep not found; set PERCSIM_SWEEP to its path" >&2
    return 1
  fi
}
# -----------------------------------------------------------------------------

sweep=$(find_sweep "${submitted[@]}")
description=$1
[[ $description == /* ]] || description=${SLURM_SUBMIT_DIR:-$PWD}/$description
exec "$sweep" "${sweep_options[@]}" merge "$description"
