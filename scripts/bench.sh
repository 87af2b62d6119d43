#!/usr/bin/env bash
# The speed of the effect as one table of ratios, each measured within one run: builds the release
# modules, the renderer and bench/frame_ratios.cpp, runs that benchmark (frame against libvips'
# remap, one core against two, 16 against 8 bits, cache hit against cold, Windows against macOS
# paths), then times the renderer on a 3840 x 2160 PNG against its own copy-only render and reads
# both renders' peak memory. VELLORA_BENCH_ROUNDS sets the rounds of each pair (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target bench_frame_ratios vellora-render vellora_winpaths vellora_macpaths

work=build/bench
mkdir -p "$work"
log="$work/frame_ratios.log"
echo "running bench_frame_ratios (a few minutes) ..."
build/release/bench/bench_frame_ratios >"$log" 2>&1 || { cat "$log"; exit 1; }

# ---- the renderer on a UHD picture: the default glass against a copy-only render ----
picture="$work/uhd.png"
[ -f "$picture" ] || oiiotool examples/demo.png --resize 3840x2160 -o "$picture"
render=build/release/tools/vellora-render
pane="rect:432,243,2975,1673,216"  # the benchmarks' pane: 60 % of the frame, corners of 216
copy_only=(--set "Intensity=0" --set "Refraction=0" --set "Depth=0" --set "Dispersion=0" --set "Frost=0"
           --set "Splay=0" --set "Noise Amount=0" --set "Color Opacity=0")

# Prints "seconds peak-kilobytes" of one run of the renderer.
run() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$render" --mask "$pane" "$@" "$picture" "$work/out.png"
  cat "$work/time.txt"
}

rounds=${VELLORA_BENCH_ROUNDS:-5}
: >"$work/render.txt"
: >"$work/copy.txt"
for _ in $(seq "$rounds"); do
  run >>"$work/render.txt"
  run "${copy_only[@]}" >>"$work/copy.txt"
done
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
render_s=$(awk '{print $1}' "$work/render.txt" | median)
copy_s=$(awk '{print $1}' "$work/copy.txt" | median)
render_kb=$(awk '{print $2}' "$work/render.txt" | median)
copy_kb=$(awk '{print $2}' "$work/copy.txt" | median)

# ---- one table ----
sed -n '/^ratio /,/^value:/p' "$log" | sed '$d'
awk -v r="$render_s" -v c="$copy_s" 'BEGIN {
  effect = r - c
  printf "%-24s %8.2f %8s %12.1f %12.1f %10s %10s\n", "renderer / effect", (effect > 0 ? r / effect : 0), "<= 1.5",
         1000 * r, 1000 * effect, "-", "-"
}'
awk -v r="$render_kb" -v c="$copy_kb" 'BEGIN {
  printf "%-24s %8.2f %8s %12s %12s %10s %10s\n", "peak memory / copy-only", r / c, "", sprintf("%.0f MB", r / 1024),
         sprintf("%.0f MB", c / 1024), "-", "-"
}'
sed -n '/^value:/,$p' "$log"
cat <<'NOTE'
renderer / effect: a: the renderer's whole run (read, render, write) on a 3840 x 2160 PNG with the
default controls in the pane; b: the effect's part of it, that run less a copy-only run of the same
picture (all eight strength controls at 0). peak memory: the two runs' largest resident set.
NOTE
