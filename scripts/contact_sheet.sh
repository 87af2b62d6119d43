#!/usr/bin/env bash
# Draws the contact sheet the README shows: the demo picture through vellora-render, one row per
# control at three values, then the mask shapes at the default controls.
#
#   bash scripts/contact_sheet.sh [OUTPUT]        (default docs/contact_sheet.jpg)
#
# Installs what is missing and builds the renderer first, unless VELLORA_RENDER names a built one.
# Each tile is drawn at one layer pixel per sheet pixel, so grain and colour fringes show as the
# effect draws them. Ranges and defaults on the sheet are read from the module's own control table.
set -euo pipefail
cd "$(dirname "$0")/.."

output=${1:-docs/contact_sheet.jpg}
render=${VELLORA_RENDER:-}
if [ -z "$render" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j"$(nproc)" --target vellora-render vellora_winpaths >/dev/null
  render=build/release/tools/vellora-render
fi

fonts=/usr/share/fonts/truetype/dejavu
regular=$fonts/DejaVuSans.ttf
bold=$fonts/DejaVuSans-Bold.ttf

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The layer: the demo picture at half size, so three tiles fit side by side at full resolution.
layer=$work/layer.png
oiiotool examples/demo.png --resize 320x200 -o "$layer"
glass=rect:65,35,190,130,24
# A tile is the glass with a margin of the untouched layer around it: the rest of the layer is the
# same in every tile.
tile_w=210 tile_h=150
tile_cut=${tile_w}x${tile_h}+55+25

# Outside its own row Frost is 0: the default blur would hide what the other controls do.
rows=(
  "Intensity|0 50 100"
  "Angle|-45 0 90"
  "Stroke Width|0 50 100"
  "Light Length|0 50 100"
  "Refraction|0 40 100"
  "Depth|0 50 100"
  "Dispersion|0 50 100"
  "Frost|0 14 40"
  "Splay|0 50 100"
  "Noise Amount|0 50 100"
  "Edge Focus|0 50 100"
  "Color Opacity|0 50 100"
)
shapes=(
  "rectangle|rect:65,35,190,130"
  "rounded rectangle|rect:65,35,190,130,24"
  "ellipse|ellipse:160,100,95,65"
  "triangle|svg:M 160 35 L 255 165 L 65 165 Z"
  "free path (SVG)|svg:M 80 70 C 120 25 165 85 215 50 C 260 20 275 120 240 150
                         C 205 180 160 125 115 160 C 70 190 45 110 80 70 Z"
  "the layer without the effect|"
)

controls=$("$render" --controls)

# "0.00 to 100.00|80.00" for a slider of the module's table, fields split on runs of two spaces.
control_facts() {
  awk -F'  +' -v name="$1" '$3 == name && $4 == "float slider" { print $5 "|" $6; found = 1 }
                            END { exit !found }' <<<"$controls" || {
    echo "contact_sheet: the module has no slider \"$1\"" >&2
    exit 1
  }
}

plain_number() { sed -E 's/\.00$//; s/\.00 / /g; s/\.([0-9])0$/.\1/' <<<"$1"; }

# Layout of the sheet.
margin=20 label_w=220 gap=12 caption_h=26 header_h=90
row_h=$((tile_h + caption_h + gap))
shape_rows=$(((${#shapes[@]} + 2) / 3))
sheet_w=$((margin + label_w + 3 * tile_w + 2 * gap + margin))
sheet_h=$((header_h + (${#rows[@]} + shape_rows) * row_h + margin))
background=0.13,0.14,0.16
ink=0.93,0.93,0.93
dim=0.62,0.64,0.68

args=(--create "${sheet_w}x${sheet_h}" 3 --fill:color=$background "${sheet_w}x${sheet_h}+0+0")
text() {  # x y size colour font words
  args+=(--text:x="$1":y="$2":size="$3":color="$4":font="$5" "$6")
}
place_tile() {  # file row column caption
  local x=$((margin + label_w + $3 * (tile_w + gap))) y=$((header_h + $2 * row_h))
  # --paste takes the image below the top as the one pasted, so the tile goes under the sheet.
  args+=("$1" --ch R,G,B --cut "$tile_cut" --swap --paste "+$x+$y")
  text "$x" $((y + tile_h + 19)) 16 "$ink" "$regular" "$4"
}
row_label() {  # row title detail
  local y=$((header_h + $1 * row_h))
  text "$margin" $((y + 34)) 21 "$ink" "$bold" "$2"
  text "$margin" $((y + 62)) 15 "$dim" "$regular" "$3"
}

text "$margin" 40 26 "$ink" "$bold" "Vellora: what each control does"
text "$margin" 66 15 "$dim" "$regular" \
  "Each row changes one control; the others keep their defaults, but Frost is 0 outside its row."

row=0
for entry in "${rows[@]}"; do
  name=${entry%%|*}
  values=${entry#*|}
  facts=$(control_facts "$name")
  range=$(plain_number "${facts%%|*}")
  default=$(plain_number "${facts#*|}")
  row_label "$row" "$name" "$range, default $default"
  column=0
  for value in $values; do
    file=$work/row${row}_$column.png
    frost=(--set "Frost=0")
    [ "$name" = "Frost" ] && frost=()
    "$render" --mask "$glass" "${frost[@]}" --set "$name=$value" "$layer" "$file"
    caption="$name $value"
    [ "$value" = "$default" ] && caption="$caption (default)"
    place_tile "$file" "$row" "$column" "$caption"
    column=$((column + 1))
  done
  row=$((row + 1))
done

row_label "$row" "Shapes" "all controls at their defaults"
index=0
for entry in "${shapes[@]}"; do
  caption=${entry%%|*}
  mask=${entry#*|}
  file=$work/shape$index.png
  if [ -n "$mask" ]; then
    "$render" --mask "$mask" "$layer" "$file"
  else
    cp "$layer" "$file"
  fi
  place_tile "$file" $((row + index / 3)) $((index % 3)) "$caption"
  index=$((index + 1))
done

mkdir -p "$(dirname "$output")"
# JPEG keeps the sheet to a few hundred kilobytes; a PNG of it is three times larger.
oiiotool "${args[@]}" --attrib jpeg:subsampling 4:2:0 --compression jpeg:65 -o "$output"
echo "contact sheet: $output ($(du -k "$output" | cut -f1) kB)"
