#!/usr/bin/env bash
# The speed of the effect as one table of ratios, each measured within one run: builds the release
# modules, the renderer and bench/frame_ratios.cpp, runs that benchmark (frame against libvips'
# remap, one core against two, 16 against 8 bits, cache hit against cold, Windows against macOS
# paths), then times the renderer on a 3840 x 2160 PNG against the effect's own frame
# (bench/renderer_keeps_up.sh) and reads the peak memory of a render and of a copy-only render.
# Last, the headless host's own work on hostile masks: scan conversion of random outlines (up to a
# million corners on a UHD layer, which must stay under 2 s; the exact sweep against the bounded way
# on the same rows) and 200000 mask keyframes in time order against reverse order.
# VELLORA_BENCH_ROUNDS sets the rounds of each pair (default 5; the renderer's rounds: 3).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVELLORA_BUILD_TESTS=ON -DVELLORA_BUILD_BENCH=ON >/dev/null
cmake --build build/release -j"$(nproc)" --target bench_frame_ratios bench_host_render vellora-render vellora_winpaths vellora_macpaths \
  bench_scan_conversion bench_mask_keyframes bench_strict_json

work=build/bench
mkdir -p "$work"
log="$work/frame_ratios.log"
echo "running bench_frame_ratios (a few minutes) ..."
build/release/bench/bench_frame_ratios >"$log" 2>&1 || { cat "$log"; exit 1; }

# ---- the renderer on a UHD picture against the effect's frame, timed in the same run ----
keeps_up="$work/renderer_keeps_up.log"
echo "running bench/renderer_keeps_up.sh (a few minutes) ..."
bash bench/renderer_keeps_up.sh build/release "${VELLORA_BENCH_ROUNDS:-3}" >"$keeps_up" 2>&1 || { cat "$keeps_up"; exit 1; }

# ---- peak memory: the default glass against a copy-only render ----
picture="$work/uhd.png"
[ -f "$picture" ] || oiiotool examples/demo.png --resize 3840x2160 -o "$picture"
render=build/release/renderer/vellora-render
pane="rect:432,243,2975,1673,216"  # the benchmarks' pane: 60 % of the frame, corners of 216
copy_only=(--set "Intensity=0" --set "Refraction=0" --set "Depth=0" --set "Dispersion=0" --set "Frost=0"
           --set "Splay=0" --set "Noise Amount=0" --set "Color Opacity=0")

# Prints the peak kilobytes of one run of the renderer.
peak_kb() {
  /usr/bin/time -f "%M" -o "$work/time.txt" "$render" --mask "$pane" "$@" "$picture" "$work/out.png"
  cat "$work/time.txt"
}
render_kb=$(peak_kb)
copy_kb=$(peak_kb "${copy_only[@]}")
one_frame=$(grep '^one frame, fast PNG' "$keeps_up" | awk '{print $(NF - 1), $NF}')

# ---- one table ----
sed -n '/^ratio /,/^value:/p' "$log" | sed '$d'
read -r keeps8 keeps16 <<<"$one_frame"
printf "%-24s %8s %8s %12s %12s %10s %10s\n" "renderer / effect" "$keeps8" "<= 1.5" "-" "-" "-" "-"
printf "%-24s %8s %8s %12s %12s %10s %10s\n" "  the same at 16 bits" "$keeps16" "" "-" "-" "-" "-"
awk -v r="$render_kb" -v c="$copy_kb" 'BEGIN {
  printf "%-24s %8.2f %8s %12s %12s %10s %10s\n", "peak memory / copy-only", r / c, "", sprintf("%.0f MB", r / 1024),
         sprintf("%.0f MB", c / 1024), "-", "-"
}'
sed -n '/^value:/,$p' "$log"
cat <<'NOTE'
renderer / effect: one run of vellora-render on a 3840 x 2160 PNG (read, render, write at the default
PNG level) against the effect's cold frame through the headless host, timed before and after it;
the sequences and the smaller PNG level are in build/bench/renderer_keeps_up.log. peak memory: the
largest resident set of a render with the default controls and of a copy-only render (all eight
strength controls at 0).
NOTE

# ---- the host's scan conversion of hostile outlines and keyframes in reverse order ----
echo "running bench_scan_conversion and bench_mask_keyframes ..."
build/release/bench/bench_scan_conversion --benchmark_filter='random_|RowPaths|ordinary_100/3840' \
  --benchmark_min_time=0.05 >"$work/scan_conversion.log" 2>&1 || { cat "$work/scan_conversion.log"; exit 1; }
build/release/bench/bench_mask_keyframes --benchmark_min_time=0.2 >"$work/mask_keyframes.log" 2>&1 ||
  { cat "$work/mask_keyframes.log"; exit 1; }
grep -E '^(ScanConversion|RowPaths)' "$work/scan_conversion.log"
awk '/^RowPaths.*exact_unbounded/ {e = $2} /^RowPaths.*as_scanned/ {b = $2}
     END {if (b > 0) printf "%-24s %8.2f   (exact sweep of every crossing / bounded way, same rows)\n", "exact / bounded rows", e / b}' \
  "$work/scan_conversion.log"
grep -E '^MaskKeyframes' "$work/mask_keyframes.log"
awk '/^MaskKeyframes\/add_200000\/ascending/ {a = $2} /^MaskKeyframes\/add_200000\/descending/ {d = $2}
     END {if (a > 0) printf "%-24s %8.2f   (200000 keys in reverse time order / in time order)\n", "reverse / in order", d / a}' \
  "$work/mask_keyframes.log"

# ---- the strict JSON reader against the JSON library's own parser ----
echo "running bench_strict_json ..."
build/release/bench/bench_strict_json --benchmark_min_time=0.1 >"$work/strict_json.log" 2>&1 ||
  { cat "$work/strict_json.log"; exit 1; }
grep -E '^StrictJson' "$work/strict_json.log"
