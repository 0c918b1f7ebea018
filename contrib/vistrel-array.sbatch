#!/bin/bash
# A batch of Vistrel projects as a Slurm job array, one shard per task, written into a folder that
# every node sees at the same path:
#
#   N=8; sbatch --array=0-$((N-1)) contrib/vistrel-array.sbatch --out /shared/out /shared/projects/*.ini
#
# Task K runs the projects whose place in the list is K modulo N (vistrel-cli --shard auto); any
# vistrel-cli option may come before the projects. A task that Slurm requeues (--requeue on a node
# failure, or `scontrol requeue JOB_K`) redoes only its unfinished projects. `vistrel-cli --status
# /shared/out` tells how the batch stands. VISTREL_CLI names the program when it is not on PATH.
#SBATCH --job-name=vistrel
#SBATCH --cpus-per-task=1
#SBATCH --requeue
#SBATCH --output=vistrel-%A_%a.log
#SBATCH --open-mode=append
resume=()
[ "${SLURM_RESTART_COUNT:-0}" -gt 0 ] && resume=(--resume)
exec "${VISTREL_CLI:-vistrel-cli}" --shard auto "${resume[@]}" "$@"
