#!/usr/bin/env bash
# One seeded run of a sweep in each task of a job array: task i makes the run
# scripts/sweep describes as task i (its value, seed first_seed + i, directory
# <out>/<edit>-<value>/seed-<seed>). scripts/slurm/submit submits it with the
# array and the merge that follows; by hand, from any directory:
#
#   sbatch --array=0-5 path/to/scripts/slurm/sweep.sbatch [--program PATH] sweep.txt
#
# A relative description is taken from the directory sbatch was called in.
# --program PATH names the companion (percsim-batch) the run is made with (a
# relative PATH is also taken from that directory); without it scripts/sweep
# finds it: $PERCSIM_BATCH, then the one installed beside it or built in its
# checkout, then percsim-batch on the PATH. A description never names it.
# Add the cluster's own options (partition, account, time) on the sbatch line
# or below. Each run takes the CPUs of its task as its threads
# (percsim-batch --threads $SLURM_CPUS_PER_TASK): sbatch --cpus-per-task=8
# gives every run 8 threads, one by default. A task whose run has finished
# already does nothing, so the array can be submitted again for the tasks that
# did not finish. A time limit or scancel stops the run, which writes its files
# first (Slurm's KillWait).
#SBATCH --job-name=percsim-sweep
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=percsim-sweep-%A_%a.log
set -euo pipefail

usage="usage: sbatch --array=... sweep.sbatch [--program PATH] SWEEP_DESCRIPTION"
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
[ -n "${SLURM_ARRAY_TASK_ID:-}" ] || { echo "sweep.sbatch runs as a job array (sbatch --array)" >&2; exit 2; }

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
    echo "sweep.sbatch: scripts/sweep not found; set PERCSIM_SWEEP to its path" >&2
    return 1
  fi
}
# -----------------------------------------------------------------------------

sweep=$(find_sweep "${submitted[@]}")
description=$1
[[ $description == /* ]] || description=${SLURM_SUBMIT_DIR:-$PWD}/$description
exec "$sweep" "${sweep_options[@]}" --threads "${SLURM_CPUS_PER_TASK:-1}" \
  run "$description" "$SLURM_ARRAY_TASK_ID"
