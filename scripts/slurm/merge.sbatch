#!/usr/bin/env bash
# Merges the runs of every value of a sweep into <out>/<edit>-<value>/merged and
# writes the sweep table <out>/table.csv, with a row for every value, once the
# array of sweep.sbatch is over. scripts/slurm/submit submits it; by hand, from
# any directory:
#
#   sbatch --dependency=afterany:<array job id> path/to/scripts/slurm/merge.sbatch sweep.txt
#
# A relative description is taken from the directory sbatch was called in.
# afterany merges whatever finished (a value with a run that did not finish is
# reported, left unmerged and marked in the table); afterok merges only when
# every task succeeded.
#SBATCH --job-name=percsim-merge
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=percsim-merge-%j.log
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: sbatch merge.sbatch SWEEP_DESCRIPTION" >&2; exit 2; }

# ---- Where scripts/sweep is -------------------------------------------------
# Slurm runs a copy of this file from its spool directory, so its own path
# says nothing. In order: PERCSIM_SWEEP (submit sets it); the checkout of the
# file that was submitted, whose path the job's Command holds before the
# arguments; scripts/sweep of the directory the job was submitted from.
# A copy installed elsewhere changes only this.
find_sweep() {
  local info line command=''
  if [ -n "${PERCSIM_SWEEP:-}" ]; then
    printf '%s' "$PERCSIM_SWEEP"
    return
  fi
  info=$(scontrol show job "$SLURM_JOB_ID" 2>/dev/null) || info=''
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*Command=(.*)$ ]]; then
      command=${BASH_REMATCH[1]}
      break
    fi
  done <<<"$info"
  if [[ $command == /*" $*" ]] && [ -x "$(dirname -- "${command%" $*"}")/../sweep" ]; then
    printf '%s' "$(dirname -- "${command%" $*"}")/../sweep"
  elif [ -x "${SLURM_SUBMIT_DIR:-.}/scripts/sweep" ]; then
    printf '%s' "${SLURM_SUBMIT_DIR:-.}/scripts/sweep"
  else
    echo "merge.sbatch: scripts/sweep not found; set PERCSIM_SWEEP to its path" >&2
    return 1
  fi
}
# -----------------------------------------------------------------------------

sweep=$(find_sweep "$@")
description=$1
[[ $description == /* ]] || description=${SLURM_SUBMIT_DIR:-$PWD}/$description
exec "$sweep" merge "$description"
