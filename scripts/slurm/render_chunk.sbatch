#!/usr/bin/env bash
# One task of a Slurm job array renders one chunk of a shot's frames with vellora-render.
#
#   sbatch --array=0-(TASKS-1) render_chunk.sbatch FIRST LAST CHUNK [vellora-render options] INPUT OUTPUT
#
# Task i renders frames FIRST + i*CHUNK to FIRST + (i+1)*CHUNK - 1, never beyond LAST, to OUTPUT (a
# frame pattern such as shot/frame_%04d.png on storage every node sees), with --skip-existing: a task
# run again, after a failure, a preemption or a kill, renders only the frames its last run did not
# finish. With --cpus-per-task, the task renders that many frames at once unless the options give
# --jobs. The renderer is $VELLORA_RENDER when set, else vellora-render on PATH.
#
# See docs/farm.md. The options reach the renderer as separate arguments, never through a shell.
#SBATCH --job-name=vellora-render
#SBATCH --output=vellora-render-%A_%a.log
set -euo pipefail

if [ $# -lt 5 ]; then
  echo "usage: sbatch --array=0-N render_chunk.sbatch FIRST LAST CHUNK [options] INPUT OUTPUT" >&2
  exit 2
fi
first=$1 last=$2 chunk=$3
shift 3
for n in "$first" "$last" "$chunk"; do
  case $n in
    '' | *[!0-9]*) echo "render_chunk.sbatch: FIRST, LAST and CHUNK are whole numbers, not '$n'" >&2; exit 2 ;;
  esac
done
# Base 10 even with leading zeros ("0010" is not octal here).
first=$((10#$first)) last=$((10#$last)) chunk=$((10#$chunk))
if [ "$chunk" -lt 1 ] || [ "$last" -lt "$first" ]; then
  echo "render_chunk.sbatch: CHUNK must be at least 1 and LAST not before FIRST" >&2
  exit 2
fi
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "render_chunk.sbatch: not an array task: submit it with sbatch --array" >&2
  exit 2
fi

task=$SLURM_ARRAY_TASK_ID
from=$((first + task * chunk))
to=$((from + chunk - 1))
[ "$to" -gt "$last" ] && to=$last
if [ "$from" -gt "$last" ]; then
  echo "task $task: no frames left (the shot ends at $last)"
  exit 0
fi

jobs=()
[ -n "${SLURM_CPUS_PER_TASK:-}" ] && jobs=(--jobs "$SLURM_CPUS_PER_TASK")
for arg in "$@"; do
  case $arg in --jobs | --jobs=*) jobs=() ;; esac
done

render=${VELLORA_RENDER:-vellora-render}
echo "task $task on $(hostname): frames $from-$to"
exec "$render" --frames "$from-$to" --skip-existing "${jobs[@]}" "$@"
