#!/usr/bin/env bash
# The main job: installs what is missing, builds the modules and the renderer, and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh demo
# Tests and benchmarks are left out: their libraries come with the test command.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVELLORA_BUILD_TESTS=OFF -DVELLORA_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target vellora-render vellora_winpaths vellora_macpaths

render=build/release/renderer/vellora-render
"$render" --about
echo
"$render" --controls
echo

out=out/demo
rm -rf "$out"
mkdir -p "$out/sequence" "$out/shot"
picture=examples/demo.png
masks=examples/masks

step() {
  local name=$1
  shift
  echo "  $name"
  "$render" "$@"
}

echo "rendering the demo into $out/:"
step "rounded_default.png     default controls in a rounded rectangle" \
  --mask "file:$masks/rounded_rect.json" "$picture" "$out/rounded_default.png"
step "rounded_frost.png       frosted glass (Frost 70)" \
  --mask "file:$masks/rounded_rect.json" --set "Frost=70" "$picture" "$out/rounded_frost.png"
step "rounded_dispersion.png  strong bending and colour split, no frost" \
  --mask "file:$masks/rounded_rect.json" --set "Frost=0" --set "Refraction=100" --set "Dispersion=100" \
  "$picture" "$out/rounded_dispersion.png"
step "triangle.png            a triangle, tinted blue, light from the upper right" \
  --mask "file:$masks/triangle.json" --set "Frost=0" --set "Glass Color=#8CC8FF" --set "Color Opacity=35" \
  --set "Angle=45" "$picture" "$out/triangle.png"
step "ellipse_focus.png       an ellipse given on the command line, Edge Focus 70, grain" \
  --mask "ellipse:320,200,200,120" --set "Frost=0" --set "Edge Focus=70" --set "Noise Amount=30" \
  "$picture" "$out/ellipse_focus.png"
step "svg_second_mask.png     two masks; the glass takes the second, drawn as SVG path data" \
  --mask "rect:20,20,100,100" --mask "svg:M 320 40 Q 620 200 560 360 L 80 360 Z" \
  --set "Glass Shape Path=2" --set "Frost=20" "$picture" "$out/svg_second_mask.png"
step "rounded_16bit.png       16 bits per channel, with the host's matte in rounded_16bit_matte.png" \
  --mask "file:$masks/rounded_rect.json" --depth 16 --write-matte "$out/rounded_16bit_matte.png" \
  "$picture" "$out/rounded_16bit.png"
step "sequence/lens_0000.png ... lens_0047.png  a lens drifting over two seconds, two frames at once" \
  --mask "file:$masks/drifting_lens.json" --set "Frost=0" --frames 0-47 --fps 24 --jobs 2 \
  "$picture" "$out/sequence/lens_%04d.png"
step "badge.png               the tinted badge preset (examples/presets/tinted_badge.json) in an ellipse" \
  --controls-file examples/presets/tinted_badge.json --mask "ellipse:470,130,120,80" "$picture" "$out/badge.png"
step "shot/frost_0000.png ... frost_0047.png  the lens sequence as footage under a panel whose frost rises" \
  --controls-file examples/shots/rising_frost.json --jobs 2 "$out/sequence/lens_####.png" "$out/shot/frost_####.png"
# The same lens written to the standard output, frame after frame, into ffmpeg.
echo "  lens.webp               the same lens piped into ffmpeg: an animated WebP, 24 frames a second"
"$render" --mask "file:$masks/drifting_lens.json" --set "Frost=0" --frames 0-47 --fps 24 --jobs 2 "$picture" - |
  ffmpeg -v error -y -f image2pipe -framerate 24 -i - -c:v libwebp_anim -loop 0 -q:v 90 "$out/lens.webp"

echo
echo "the demo's pictures are in $(pwd)/$out"
