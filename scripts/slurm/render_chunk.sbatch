#!/usr/bin/env bash
# One task of a Slurm job array renders one chunk of a shot's frames with vellora-render.
#
#   sbatch --array=0-(TASKS-1) render_chunk.sbatch FIRST LAST CHUNK [vellora-render options] INPUT OUTPUT
#
# Task i renders frames FIRST + i*CHUNK to FIRST + (i+1)*CHUNK - 1, never beyond LAST, to OUTPUT (a
# frame pattern such as shot/frame_%04d.png on storage every node sees), with --skip-existing: a task
# run again, after a failure, a preemption or a kill, renders only the frames its last run did not
# finish. With --cpus-per-task, the task renders that many frames at once (64 at most, the renderer's
# bound) unless the options give --jobs; the options give no --frames, the chunk is the task's. The
# renderer is $VELLORA_RENDER when set, else vellora-render on PATH.
#
# See docs/farm.md. The options reach the renderer as separate arguments, never through a shell.
#SBATCH --job-name=vellora-render
#SBATCH --output=vellora-render-%A_%a.log
set -euo pipefail

usage_error() {
  echo "render_chunk.sbatch: $*" >&2
  exit 2
}
# The renderer's bounds: frame numbers end at 9999999, and it renders at most 64 frames at once.
max_frame=9999999
max_jobs=64
# TEXT read as a whole number in base 10 ("0010" is not octal here), printed; fails when TEXT is not
# digits alone. A number of more than 7 digits prints as max_frame + 1, beyond any frame, so that the
# shell's 64-bit arithmetic below never wraps. The text never reaches arithmetic unchecked: there,
# "a[$(command)]" would run the command.
decimal() {
  case $1 in '' | *[!0-9]*) return 1 ;; esac
  local digits=${1#"${1%%[!0]*}"}
  if [ ${#digits} -gt ${#max_frame} ]; then echo $((max_frame + 1)); else echo $((10#0$digits)); fi
}

if [ $# -lt 5 ]; then
  echo "usage: sbatch --array=0-N render_chunk.sbatch FIRST LAST CHUNK [options] INPUT OUTPUT" >&2
  exit 2
fi
for n in "$1" "$2" "$3"; do
  decimal "$n" >/dev/null || usage_error "FIRST, LAST and CHUNK are whole numbers, not '$n'"
done
first=$(decimal "$1") last=$(decimal "$2") chunk=$(decimal "$3")
shift 3
if [ "$chunk" -lt 1 ] || [ "$last" -lt "$first" ]; then
  usage_error "CHUNK must be at least 1 and LAST not before FIRST"
fi
[ "$last" -le "$max_frame" ] || usage_error "LAST is beyond the last frame the renderer takes, $max_frame"
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  usage_error "not an array task: submit it with sbatch --array"
fi
task=$(decimal "$SLURM_ARRAY_TASK_ID") || usage_error "SLURM_ARRAY_TASK_ID is a whole number, not '$SLURM_ARRAY_TASK_ID'"

from=$((first + task * chunk))
to=$((from + chunk - 1))
[ "$to" -gt "$last" ] && to=$last
if [ "$from" -gt "$last" ]; then
  echo "task $task: no frames left (the shot ends at $last)"
  exit 0
fi

jobs=()
if [ -n "${SLURM_CPUS_PER_TASK:-}" ]; then
  cpus=$(decimal "$SLURM_CPUS_PER_TASK") || usage_error "SLURM_CPUS_PER_TASK is a whole number, not '$SLURM_CPUS_PER_TASK'"
  [ "$cpus" -gt "$max_jobs" ] && cpus=$max_jobs
  [ "$cpus" -ge 1 ] && jobs=(--jobs "$cpus")
fi
# The task's frames are the chunk: a --frames of the user's own would silently replace them.
for arg in "$@"; do
  case $arg in
    --) break ;;
    --frames | --frames=*) usage_error "$arg: the frames of each task come from FIRST, LAST and CHUNK" ;;
    --jobs | --jobs=*) jobs=() ;;
  esac
done

render=${VELLORA_RENDER:-vellora-render}
echo "task $task on $(hostname): frames $from-$to"
exec "$render" --frames "$from-$to" --skip-existing "${jobs[@]}" "$@"
