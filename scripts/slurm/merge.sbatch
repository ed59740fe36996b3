#!/usr/bin/env bash
# Merges the runs of every value of a sweep into <out>/<edit>-<value>/merged and
# writes the sweep table <out>/table.csv, once the array of sweep.sbatch is over.
# scripts/slurm/submit submits it; by hand, from the checkout's directory:
#
#   sbatch --dependency=afterany:<array job id> scripts/slurm/merge.sbatch sweep.txt
#
# afterany merges whatever finished (a value with a failed run is reported and
# left unmerged); afterok merges only when every task succeeded.
#SBATCH --job-name=percsim-merge
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=percsim-merge-%j.log
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: sbatch merge.sbatch SWEEP_DESCRIPTION" >&2; exit 2; }
sweep=${PERCSIM_SWEEP:-${SLURM_SUBMIT_DIR:-.}/scripts/sweep}
# Submitted by hand from outside a checkout: the installed command.
[ -n "${PERCSIM_SWEEP:-}" ] || [ -x "$sweep" ] || sweep=percsim-sweep
exec "$sweep" merge "$1"
