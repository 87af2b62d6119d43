#!/usr/bin/env bash
# The Windows renderer under Wine, stopped by Ctrl-C (Wine hands a SIGINT to the console's handlers)
# while a long sequence is underway: it must end with the status of a Ctrl-C, 0xC000013A (58 as
# Wine reports it), not 0, and before the sequence's end.
#
#   windows_console_stop_test.sh WINE_RUN RENDER_EXE SOURCE_DIR
set -euo pipefail
wine_run=$1 exe=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A UHD layer under Frost 100: seconds a frame under Wine, so the stop lands within one.
oiiotool "$source/examples/demo.png" --resize 3840x2160 -o "$work/uhd.png"
"$wine_run" "$exe" --mask rect:432,243,2975,1673,216 --set Frost=100 --frames 0-99 --jobs 1 \
  "$work/uhd.png" "$work/stop_%04d.png" 2>"$work/messages" &
runner=$!

# The first finished frame says the sequence is underway.
for _ in $(seq 1200); do
  grep -q "frame 0 " "$work/messages" && break
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.1
done
grep -q "frame 0 " "$work/messages" || { cat "$work/messages"; echo "FAIL: no frame was finished"; exit 1; }
program=$(pgrep -f "vellora-render.exe.*$work" | head -1)
[ -n "$program" ] || { echo "FAIL: the Windows program's process was not found"; exit 1; }
kill -INT "$program"

status=0
wait "$runner" || status=$?
frames=$(find "$work" -name 'stop_*.png' | wc -l)
echo "exit status $status, $frames of 100 frames written"
[ "$status" -eq 58 ] || { cat "$work/messages"; echo "FAIL: expected the status of a Ctrl-C (58)"; exit 1; }
[ "$frames" -lt 100 ] || { echo "FAIL: the sequence ran to its end"; exit 1; }
echo "PASS"
