#!/usr/bin/env bash
# Does vellora-render keep up with the effect? Times the whole tool on a UHD PNG (one frame, and a
# sequence) against the effect's own time for the same frame through the headless host
# (bench_host_render: winpaths module, 3840 x 2160, default controls, frost 14, the pane over 60 % of
# the frame, its field built cold), in the same run: the effect is timed before and after every run of
# the tool and the tool's time divided by the mean of the two, so that a load that drifts over the run
# cancels out. Prints the median over the rounds.
#
# The input is the demo picture scaled to UHD with a little noise, as a photograph carries; the tool
# builds the field of every frame too (a UHD field is never filed in the cache).
#
# Usage: bench/renderer_keeps_up.sh [BUILD_DIR] [ROUNDS]   (default build/release, 3)
# Needs: the vellora-render and bench_host_render targets built, oiiotool (openimageio-tools).
set -euo pipefail

build=${1:-build/release}
rounds=${2:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$build/renderer/vellora-render
bench=$build/bench/bench_host_render
for exe in "$tool" "$bench"; do
  [ -x "$exe" ] || { echo "no $exe: build the vellora-render and bench_host_render targets first" >&2; exit 1; }
done
command -v oiiotool >/dev/null || { echo "needs oiiotool (openimageio-tools)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pane of bench_host_render: centred, sqrt(0.6) of each side, corners of a tenth of the short side.
pane=$(awk 'BEGIN { w = 3840; h = 2160; s = sqrt(0.6);
  printf "rect:%.4f,%.4f,%.4f,%.4f,%.1f", (w - w * s) / 2, (h - h * s) / 2, w * s, h * s, 0.1 * h }')
sequence_frames=6

for depth in 8 16; do
  oiiotool "$root/examples/demo.png" --resize 3840x2160 --noise:type=gaussian:stddev=0.02:mono=1 \
    -d "uint$depth" -o "$work/uhd_$depth.png"
done

now() { date +%s.%N; }

# Seconds of one run of the tool.
tool_seconds() {
  local start
  start=$(now)
  "$tool" --mask "$pane" "$@" >/dev/null
  awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.4f", b - a }'
}

# Seconds of the effect's frame (bench_host_render's mean over its frames).
effect_seconds() {
  "$bench" --benchmark_filter="^HostRender/winpaths/3840x2160/${1}bit/frost14/cold/" --benchmark_format=csv \
    2>/dev/null | awk -F, '/^"HostRender/ { found = 1; printf "%.4f", $3 / 1000 } END { exit !found }' ||
    { echo "bench_host_render has no UHD ${1}-bit cold frost14 row for winpaths" >&2; exit 1; }
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A ratios
cases=(one_frame one_frame_small sequence_jobs1 sequence_jobs2)
for ((round = 1; round <= rounds; ++round)); do
  for depth in 8 16; do
    in=$work/uhd_$depth.png
    before=$(effect_seconds "$depth")
    for c in "${cases[@]}"; do
      case $c in
        one_frame) t=$(tool_seconds "$in" "$work/one.png") ;;
        one_frame_small) t=$(tool_seconds --png-compression small "$in" "$work/small.png") ;;
        sequence_jobs1 | sequence_jobs2)
          t=$(tool_seconds --frames "0-$((sequence_frames - 1))" --jobs "${c#sequence_jobs}" "$in" "$work/s_%d.png")
          t=$(awk -v t="$t" -v n="$sequence_frames" 'BEGIN { print t / n }')
          rm -f "$work"/s_*.png ;;
      esac
      after=$(effect_seconds "$depth")
      ratio=$(awk -v t="$t" -v a="$before" -v b="$after" 'BEGIN { printf "%.3f", 2 * t / (a + b) }')
      echo "round $round, $depth bits, $c: tool ${t} s, effect ${before} s before and ${after} s after: $ratio" >&2
      ratios[$c,$depth]+="$ratio "
      before=$after
    done
  done
done

echo
echo "vellora-render / effect, UHD, winpaths, median of $rounds rounds (goal: one frame at most 1.5)"
printf '%-44s %8s %8s\n' "" "8 bits" "16 bits"
for c in "${cases[@]}"; do
  case $c in
    one_frame) label="one frame, fast PNG (default)" ;;
    one_frame_small) label="one frame, --png-compression small" ;;
    sequence_jobs1) label="per frame of $sequence_frames, --jobs 1" ;;
    sequence_jobs2) label="per frame of $sequence_frames, --jobs 2" ;;
  esac
  printf '%-44s %8s %8s\n' "$label" \
    "$(tr ' ' '\n' <<<"${ratios[$c,8]}" | grep . | median)" "$(tr ' ' '\n' <<<"${ratios[$c,16]}" | grep . | median)"
done
