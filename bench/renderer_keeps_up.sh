#!/usr/bin/env bash
# Does vellora-render keep up with the effect? Times the whole tool on a UHD PNG (one frame, and a
# sequence) against the effect's own time for the same frame through the headless host
# (bench_host_render: winpaths module, 3840 x 2160, default controls, frost 14, the pane over 60 % of
# the frame, its field built cold), in the same run: rounds alternate the two, and every ratio
# divides the tool's time by the effect's time of its own round, so that a load that drifts over
# the run cancels out. Prints the median over the rounds.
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
tool=$build/tools/vellora-render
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
    effect=$(effect_seconds "$depth")
    one=$(tool_seconds "$in" "$work/one.png")
    small=$(tool_seconds --png-compression small "$in" "$work/small.png")
    seq1=$(tool_seconds --frames "0-$((sequence_frames - 1))" --jobs 1 "$in" "$work/s1_%d.png")
    seq2=$(tool_seconds --frames "0-$((sequence_frames - 1))" --jobs 2 "$in" "$work/s2_%d.png")
    echo "round $round, $depth bits: effect ${effect} s; tool: one frame ${one} s, small PNG ${small} s," \
      "$sequence_frames frames ${seq1} s (--jobs 1), ${seq2} s (--jobs 2)" >&2
    for c in "${cases[@]}"; do
      case $c in
        one_frame) t=$one ;;
        one_frame_small) t=$small ;;
        sequence_jobs1) t=$(awk -v t="$seq1" -v n="$sequence_frames" 'BEGIN { print t / n }') ;;
        sequence_jobs2) t=$(awk -v t="$seq2" -v n="$sequence_frames" 'BEGIN { print t / n }') ;;
      esac
      ratios[$c,$depth]+="$(awk -v t="$t" -v e="$effect" 'BEGIN { printf "%.3f", t / e }') "
    done
    rm -f "$work"/s1_*.png "$work"/s2_*.png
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
