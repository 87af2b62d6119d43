#!/usr/bin/env bash
# scripts/slurm/render_chunk.sbatch as one array task, without a cluster: the SLURM_* variables Slurm
# would set, given here, and a stand-in renderer that records the arguments it is given. What the
# script refuses, the frames it hands on and the --jobs it makes of the task's CPUs; then the real
# renderer takes the clamped --jobs.
#   slurm_script_test.sh RENDERER SOURCE_DIR
set -euo pipefail
tool=$(realpath "$1")
script=$(realpath "$2")/scripts/slurm/render_chunk.sbatch
dir=$(mktemp -d /tmp/vellora-slurm-script.XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/args"\n' "$dir" >stand_in
chmod +x stand_in

# task LABEL STATUS SAYS PASSED TASK_ID CPUS ARGS...: runs the script as array task TASK_ID with
# SLURM_CPUS_PER_TASK=CPUS ("-": not set) and checks its exit status, that its output holds SAYS, and
# that the stand-in was given PASSED (its arguments joined by spaces; "-": not run).
task() {
  local label=$1 status=$2 says=$3 passed=$4 id=$5 cpus=$6 got out
  shift 6
  rm -f args
  local env=(env -u SLURM_ARRAY_TASK_ID -u SLURM_CPUS_PER_TASK VELLORA_RENDER="$dir/stand_in" SLURM_ARRAY_TASK_ID="$id")
  [ "$cpus" = - ] || env+=(SLURM_CPUS_PER_TASK="$cpus")
  got=0
  out=$("${env[@]}" bash "$script" "$@" 2>&1) || got=$?
  [ "$got" = "$status" ] || fail "$label: exit status $got, expected $status: $out"
  [[ $out == *"$says"* ]] || fail "$label: expected '$says' in: $out"
  if [ "$passed" = - ]; then
    [ ! -e args ] || fail "$label: the renderer ran with: $(tr '\n' ' ' <args)"
  else
    [ -e args ] || { fail "$label: the renderer did not run"; return; }
    [ "$(paste -sd ' ' args)" = "$passed" ] || fail "$label: the renderer was given: $(paste -sd ' ' args)"
  fi
}

shot=(in.png "o_%04d.png")
passes=(in.png "o_%04d.png")
# label                                     status says                                       passed to the renderer                                   task cpus  arguments
task "a chunk"                              0 "frames 6-11"                                 "--frames 6-11 --skip-existing ${passes[*]}"              1 -          0 23 6 "${shot[@]}"
task "the last chunk, cut at LAST"          0 "frames 21-23"                                "--frames 21-23 --skip-existing ${passes[*]}"             3 -          0 23 7 "${shot[@]}"
task "a task past the shot"                 0 "no frames left"                              -                                                         4 -          0 23 6 "${shot[@]}"
task "leading zeros are not octal"          0 "frames 90-97"                                "--frames 90-97 --skip-existing ${passes[*]}"             0010 -     0010 0099 008 "${shot[@]}"
task "CPUs become --jobs"                   0 ""                                            "--frames 0-5 --skip-existing --jobs 4 ${passes[*]}"      0 4        0 23 6 "${shot[@]}"
task "CPUs beyond the renderer's 64"        0 ""                                            "--frames 0-5 --skip-existing --jobs 64 ${passes[*]}"     0 128      0 23 6 "${shot[@]}"
task "CPUs of 30 digits"                    0 ""                                            "--frames 0-5 --skip-existing --jobs 64 ${passes[*]}"     0 123456789012345678901234567890 0 23 6 "${shot[@]}"
task "the user's --jobs wins"               0 ""                                            "--frames 0-5 --skip-existing --jobs 2 ${passes[*]}"      0 4        0 23 6 --jobs 2 "${shot[@]}"
task "the user's --frames"                  2 "the frames of each task come from FIRST"     -                                                         0 -        0 23 6 --frames 0-99 "${shot[@]}"
task "the user's --frames="                 2 "--frames=0-99: the frames of each task"      -                                                         0 -        0 23 6 --frames=0-99 "${shot[@]}"
task "--frames after -- is a file name"     0 ""                                            "--frames 0-5 --skip-existing -- --frames o_%04d.png"      0 -        0 23 6 -- --frames "o_%04d.png"
task "LAST beyond a 64-bit number"          2 "LAST is beyond the last frame"               -                                                         0 -        0 18446744073709551616 6 "${shot[@]}"
task "LAST beyond the renderer's frames"    2 "LAST is beyond the last frame"               -                                                         0 -        0 10000000 6 "${shot[@]}"
task "the renderer's last frame"            0 "frames 9999998-9999999"                      "--frames 9999998-9999999 --skip-existing ${passes[*]}"   0 -        9999998 9999999 6 "${shot[@]}"
task "CHUNK beyond a 64-bit number"         0 "frames 5-23"                                 "--frames 5-23 --skip-existing ${passes[*]}"              0 -        5 23 18446744073709551616 "${shot[@]}"
task "a task id beyond a 64-bit number"     0 "no frames left"                              -                                                         18446744073709551616 - 0 23 6 "${shot[@]}"
task "FIRST not a number"                   2 "whole numbers, not '1e3'"                    -                                                         0 -        1e3 23 6 "${shot[@]}"
task "CHUNK of 0"                           2 "CHUNK must be at least 1"                    -                                                         0 -        0 23 0 "${shot[@]}"
task "not an array task"                    2 "not an array task"                           -                                                         "" -       0 23 6 "${shot[@]}"
task "a task id of arithmetic"              2 "SLURM_ARRAY_TASK_ID is a whole number, not '1+1'" -                                                    1+1 -      0 23 6 "${shot[@]}"
task "a task id running a command"          2 "SLURM_ARRAY_TASK_ID is a whole number"       -                                                         'first[$(touch ran)]' - 0 23 6 "${shot[@]}"
[ ! -e ran ] || fail "the task id ran a command"
task "CPUs not a number"                    2 "SLURM_CPUS_PER_TASK is a whole number"       -                                                         0 'x[$(touch ran)]' 0 23 6 "${shot[@]}"
[ ! -e ran ] || fail "SLURM_CPUS_PER_TASK ran a command"

# The real renderer takes what the script makes of 128 CPUs.
printf 'P6\n8 6\n255\n' >in.ppm
head -c $((8 * 6 * 3)) /dev/zero >>in.ppm
status=0
out=$(env -u SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_ID=1 SLURM_CPUS_PER_TASK=128 VELLORA_RENDER="$tool" \
  bash "$script" 0 5 3 --quiet --mask rect:1,1,6,4 in.ppm "f_%d.png" 2>&1) || status=$?
[ "$status" = 0 ] || fail "the renderer refused the task's arguments (status $status): $out"
for f in 3 4 5; do [ -s "f_$f.png" ] || fail "frame $f of task 1 is missing"; done
[ ! -e f_2.png ] && [ ! -e f_6.png ] || fail "task 1 rendered frames outside its chunk 3-5"

[ "$failures" = 0 ] || exit 1
echo "render_chunk.sbatch: every case as expected"
