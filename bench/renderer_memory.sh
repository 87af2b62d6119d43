#!/usr/bin/env bash
# Peak memory of vellora-render against the pixels of a frame, for the estimate in
# renderer/cli/frame_memory.h. For 8 and 16 bits and two frame sizes, with a mask over the whole frame and
# the default controls, measures the peak resident memory (GNU time) of:
#   one     - one frame;
#   two     - two frames, --jobs 2: two frames rendering at once;
#   overlap - three frames, --jobs 1: a frame written while the next renders;
# and prints the growth over the same run on a 16 x 16 image, in bytes per pixel:
#   rendering (per frame) = two - one,   writing (per frame) = overlap - one,   input = one - rendering.
# Usage: bench/renderer_memory.sh [BUILD_DIR] [SIZES...]   (default build/release, 2048 4096)
set -euo pipefail

build=${1:-build/release}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2048 4096)
tool=$build/renderer/vellora-render
[ -x "$tool" ] || { echo "no $tool: build the vellora-render target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time, Debian package time)" >&2; exit 1; }
command -v oiiotool >/dev/null || { echo "needs oiiotool (openimageio-tools)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peak resident kB of one run of the tool on a SIZE x SIZE input at DEPTH bits.
peak_kb() {  # SIZE DEPTH FRAMES JOBS
  local input=$work/in_$1_$2.png
  [ -f "$input" ] || oiiotool --pattern noise "$1x$1" 3 -d "uint$2" -o "$input"
  /usr/bin/time -f %M -o "$work/peak" "$tool" --mask "rect:0,0,$1,$1" --frames "0-$(($3 - 1))" --jobs "$4" \
    "$input" "$work/out_%d.png"
  rm -f "$work"/out_*.png
  cat "$work/peak"
}

printf '%-5s %-11s %9s %9s %9s %11s %9s %9s\n' bits frame one_MiB two_MiB ovl_MiB rendering writing input
for depth in 8 16; do
  base=$(peak_kb 16 "$depth" 1 1)
  for size in "${sizes[@]}"; do
    one=$(peak_kb "$size" "$depth" 1 1)
    two=$(peak_kb "$size" "$depth" 2 2)
    overlap=$(peak_kb "$size" "$depth" 3 1)
    awk -v d="$depth" -v s="$size" -v b="$base" -v o="$one" -v t="$two" -v v="$overlap" 'BEGIN {
      px = s * s; kb = 1024 / px;
      printf "%-5s %-11s %9.0f %9.0f %9.0f %11.1f %9.1f %9.1f\n", d, s "x" s, o / 1024, t / 1024, v / 1024,
             (t - o) * kb, (v - o) * kb, (o - b - (t - o)) * kb }'
  done
done
