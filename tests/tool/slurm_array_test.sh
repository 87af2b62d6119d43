#!/usr/bin/env bash
# A shot spread over a Slurm job array on a one-node cluster this test starts itself (its own munged,
# slurmctld and slurmd, everything in one private folder, no cgroups) and stops afterwards:
#   1. 24 frames in 4 array tasks of scripts/slurm/render_chunk.sbatch give the pixels of a local
#      render of the same frames;
#   2. a task killed midway and submitted again finishes its chunk, and the frames its first run
#      finished stay the files they were (never rendered again).
# Needs root and Debian's slurmctld, slurmd, slurm-client and munge.
#   slurm_array_test.sh RENDERER SOURCE_DIR
set -euo pipefail
tool=$(realpath "$1")
source=$(realpath "$2")
job_script=$source/scripts/slurm/render_chunk.sbatch
export PATH=/usr/sbin:/usr/bin:/sbin:/bin:$PATH
start_time=$(date +%s%N)

fail() { echo "FAIL: $*" >&2; exit 1; }
# Seconds since a time taken with date +%s%N, to a tenth.
elapsed() {
  local tenths=$((($(date +%s%N) - $1) / 100000000))
  echo "$((tenths / 10)).$((tenths % 10))"
}
[ "$(id -u)" = 0 ] || fail "the test starts slurmctld, slurmd and munged as root"
for p in munged slurmctld slurmd sbatch squeue sinfo scontrol scancel ffmpeg oiiotool; do
  command -v "$p" >/dev/null || fail "$p is missing (scripts/install-deps.sh test installs it)"
done

# ---- the cluster ----
dir=$(mktemp -d /tmp/vellora-slurm.XXXXXX)
chmod 755 "$dir"  # munged refuses a folder others cannot enter
mkdir "$dir/state" "$dir/spool" "$dir/shot" "$dir/local"
export SLURM_CONF=$dir/slurm.conf

stop_cluster() {
  local deadline
  scontrol shutdown >/dev/null 2>&1 || true
  deadline=$(($(date +%s) + 10))
  for pidfile in "$dir/slurmctld.pid" "$dir/slurmd.pid" "$dir/munged.pid"; do
    [ -f "$pidfile" ] || continue
    pid=$(cat "$pidfile")
    [[ $pidfile == *munged.pid ]] && kill "$pid" 2>/dev/null
    while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
  done
}
on_exit() {
  status=$?
  local t
  t=$(date +%s%N)
  stop_cluster
  echo "cluster stopped in $(elapsed "$t") s"
  if [ "$status" != 0 ]; then
    for log in "$dir"/*.log "$dir"/shot/*.log; do
      [ -f "$log" ] && { echo "---- $log"; tail -n 20 "$log"; }
    done
  fi
  rm -rf "$dir"
}
trap on_exit EXIT

host=$(hostname -s)
port=$((20000 + RANDOM % 20000))
node=$(slurmd -C | head -n 1)  # NodeName=... CPUs=... RealMemory=...
node_name=$(echo "$node" | sed -n 's/^NodeName=\([^ ]*\).*/\1/p')
cat >"$SLURM_CONF" <<CONF
ClusterName=vellora-test
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$dir/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
MailProg=/bin/true
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
SchedulerParameters=batch_sched_delay=0
KillWait=2
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=render Nodes=$node_name Default=YES MaxTime=INFINITE State=UP
CONF

head -c 1024 /dev/urandom >"$dir/munge.key"
chmod 400 "$dir/munge.key"
munged --socket="$dir/munge.socket" --key-file="$dir/munge.key" --pid-file="$dir/munged.pid" \
  --log-file="$dir/munged.log" --seed-file="$dir/munged.seed"
slurmctld -D </dev/null >"$dir/slurmctld.out" 2>&1 &
slurmd -D </dev/null >"$dir/slurmd.out" 2>&1 &
deadline=$(($(date +%s) + 30))
until [ "$(sinfo -h -o %T 2>/dev/null)" = idle ]; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "the node did not come up within 30 s: $(sinfo -h -o %T 2>&1)"
  sleep 0.1
done
echo "cluster up in $(elapsed "$start_time") s"

# sbatch --wait polls every 8 to 10 s; squeue ends sooner.
wait_for() {
  local job=$1 deadline=$(($(date +%s) + 300))
  while [ -n "$(squeue -h -j "$job" 2>/dev/null)" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "job $job did not end within 300 s"
    sleep 0.2
  done
}
frame() { printf '%s/f_%04d.png' "$1" "$2"; }
# ffmpeg's checksums of the decoded pixels of COUNT frames from FIRST, one line a frame: the files of
# the farm and of the local render are compared by what they hold, not by their bytes (a file's
# compression depends on what else the renderer was doing while writing it).
pixel_sums() { ffmpeg -v error -start_number "$2" -i "$1/f_%04d.png" -frames:v "$3" -f framemd5 - | grep -v '^#'; }
# The shot: the demo picture enlarged, so that a frame takes long enough to kill a task between two.
oiiotool "$source/examples/demo.png" --resize 1280x800 -o "$dir/input.png"
shot=(--mask "ellipse:640,400,420,260" --set "Frost=60" "$dir/input.png")

# ---- 1. four tasks of six frames, against a local render ----
t=$(date +%s%N)
job=$(cd "$dir/shot" && VELLORA_RENDER=$tool sbatch --parsable --array=0-3 "$job_script" 0 23 6 "${shot[@]}" "$dir/shot/f_%04d.png")
wait_for "$job"
echo "24 frames in 4 array tasks: $(elapsed "$t") s"
for task in 0 1 2 3; do
  grep -q "skipped 0 of 6 frames" "$dir/shot/vellora-render-${job}_$task.log" || fail "task $task: $(cat "$dir/shot/vellora-render-${job}_$task.log")"
done
t=$(date +%s%N)
"$tool" --frames 0-23 "${shot[@]}" "$dir/local/f_%04d.png"
echo "the same 24 frames rendered locally: $(elapsed "$t") s"
for f in $(seq 0 23); do
  [ -f "$(frame "$dir/shot" "$f")" ] || fail "frame $f is missing"
done
pixel_sums "$dir/shot" 0 24 >"$dir/shot.md5"
pixel_sums "$dir/local" 0 24 >"$dir/local.md5"
[ "$(wc -l <"$dir/local.md5")" = 24 ] || fail "ffmpeg read $(wc -l <"$dir/local.md5") local frames, not 24"
diff "$dir/shot.md5" "$dir/local.md5" >&2 || fail "the farm's frames differ from the local render"

# ---- 2. task 2 killed midway, then submitted again ----
# Its frames are written at the smallest PNG level, which changes no pixel but takes several times as
# long per frame as the render itself, so that the kill lands while frames are still to come.
slow_write=(--png-compression small)
rm -f "$dir"/shot/f_*.png
t=$(date +%s%N)
job=$(cd "$dir/shot" && VELLORA_RENDER=$tool sbatch --parsable --array=2 "$job_script" 0 23 6 --jobs 1 "${slow_write[@]}" "${shot[@]}" "$dir/shot/f_%04d.png")
deadline=$(($(date +%s) + 120))
until [ -f "$(frame "$dir/shot" 13)" ]; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "task 2 finished no frame within 120 s"
  sleep 0.02
done
t_kill=$(date +%s%N)
scancel "${job}_2"
wait_for "$job"
echo "scancel to the task's end: $(elapsed "$t_kill") s"
finished=$(ls "$dir"/shot/f_*.png | wc -l)
[ "$finished" -ge 1 ] && [ "$finished" -lt 6 ] ||
  fail "the kill did not land midway: $finished of 6 frames were there (frames rendered faster than this test expects?)"
declare -A inode
for f in "$dir"/shot/f_*.png; do inode[$f]=$(stat -c %i "$f"); done
echo "task 2 submitted, killed after $finished of its 6 frames and gone: $(elapsed "$t") s"
t=$(date +%s%N)

job=$(cd "$dir/shot" && VELLORA_RENDER=$tool sbatch --parsable --array=2 "$job_script" 0 23 6 --jobs 1 "${slow_write[@]}" "${shot[@]}" "$dir/shot/f_%04d.png")
wait_for "$job"
echo "task 2 submitted again and done: $(elapsed "$t") s"
grep -q "skipped $finished of 6 frames" "$dir/shot/vellora-render-${job}_2.log" ||
  fail "the second run of task 2 said: $(cat "$dir/shot/vellora-render-${job}_2.log")"
for f in "${!inode[@]}"; do
  [ "$(stat -c %i "$f")" = "${inode[$f]}" ] || fail "$f was rendered again"
done
[ "$(ls "$dir"/shot/f_*.png | wc -l)" = 6 ] || fail "task 2 left $(ls "$dir"/shot/f_*.png | wc -l) of 6 frames"
diff <(pixel_sums "$dir/shot" 12 6) <(pixel_sums "$dir/local" 12 6) >&2 ||
  fail "task 2's frames differ from the local render after the resume"
echo "slurm: start, 4-task array, kill and resume: $(elapsed "$start_time") s in all"
