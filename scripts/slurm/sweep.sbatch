#!/usr/bin/env bash
# One seeded run of a sweep in each task of a job array: task i makes the run
# scripts/sweep describes as task i (its value, seed first_seed + i, directory
# <out>/<edit>-<value>/seed-<seed>). scripts/slurm/submit submits it with the
# array and the merge that follows; by hand, from the checkout's directory:
#
#   sbatch --array=0-5 scripts/slurm/sweep.sbatch sweep.txt
#
# Add the cluster's own options (partition, account, time) on the sbatch line
# or below. A task whose run has finished already does nothing, so the array
# can be submitted again for the tasks that failed.
#SBATCH --job-name=percsim-sweep
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=percsim-sweep-%A_%a.log
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: sbatch --array=... sweep.sbatch SWEEP_DESCRIPTION" >&2; exit 2; }
[ -n "${SLURM_ARRAY_TASK_ID:-}" ] || { echo "sweep.sbatch runs as a job array (sbatch --array)" >&2; exit 2; }
# Slurm runs a copy of this file, so the checkout is found from where the job
# was submitted unless submit has said where it is.
sweep=${PERCSIM_SWEEP:-${SLURM_SUBMIT_DIR:-.}/scripts/sweep}
# Submitted by hand from outside a checkout: the installed command.
[ -n "${PERCSIM_SWEEP:-}" ] || [ -x "$sweep" ] || sweep=percsim-sweep
exec "$sweep" run "$1" "$SLURM_ARRAY_TASK_ID"
