#!/usr/bin/env bash
# Draws the contact sheet the README shows: the demo picture through vellora-render, one row per
# control with the untouched layer first and then the control at three values, then the mask shapes
# at the default controls.
#
#   bash scripts/contact_sheet.sh [OUTPUT]        (default docs/contact_sheet.png)
#
# OUTPUT's extension picks the format (.png, .jpg, .tif, ...). Installs what is missing and builds the
# renderer first, unless VELLORA_RENDER names a built one. Each tile is drawn at one layer pixel per
# sheet pixel, so grain and colour fringes show as the effect draws them; rows whose control changes
# only a few pixels of the rim add that part of the rim enlarged. Ranges and defaults on the sheet are
# read from the module's own control table.
set -euo pipefail
cd "$(dirname "$0")/.."

output=${1:-docs/contact_sheet.png}
render=${VELLORA_RENDER:-}
if [ -z "$render" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j"$(nproc)" --target vellora-render vellora_winpaths >/dev/null
  render=build/release/renderer/vellora-render
fi

fonts=/usr/share/fonts/truetype/dejavu
regular=$fonts/DejaVuSans.ttf
bold=$fonts/DejaVuSans-Bold.ttf

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The layer: the demo picture at half size, so four tiles fit side by side at full resolution.
layer=$work/layer.png
oiiotool examples/demo.png --resize 320x200 -o "$layer"
glass=rect:65,35,190,130,24
# A tile is the glass with a margin of the untouched layer around it: the rest of the layer is the
# same in every tile.
tile_w=210 tile_h=150 tile_x=55 tile_y=25
tile_cut=${tile_w}x${tile_h}+${tile_x}+${tile_y}
# The enlarged part of the rim: a region of the layer scaled up by a whole factor with nearest
# neighbour, so every layer pixel stays one flat block and nothing is smoothed away.
zoom_w=50 zoom_h=36 zoom_scale=4

# name | values | other controls set in the row | left,top of the enlarged region (empty: none): the
# lower left corner is lit at the default Angle, and the upper left one crosses the picture's grid,
# where Dispersion's fringes show.
# Outside its own row Frost is 0: the default blur would hide what the other controls do. The glass
# is tinted only as strongly as Color Opacity says, 20 by default: too faint to tell colours apart.
rows=(
  "Intensity|0 50 100||58,136"
  "Angle|-45 0 90||58,136"
  "Stroke Width|0 50 100||"
  "Light Length|0 50 100||58,136"
  "Refraction|0 40 100||"
  "Depth|0 50 100||"
  "Dispersion|0 50 100||60,30"
  "Frost|0 14 40||"
  "Splay|0 50 100||"
  "Noise Amount|0 50 100||"
  "Edge Focus|0 50 100||"
  "Glass Color|#8CC8FF #D9D9D9 #FF9650|Color Opacity=45|"
  "Color Opacity|0 50 100||"
)
shapes=(
  "rectangle|rect:65,35,190,130"
  "rounded rectangle|rect:65,35,190,130,24"
  "ellipse|ellipse:160,100,95,65"
  "triangle|svg:M 160 35 L 255 165 L 65 165 Z"
  "free path (SVG)|svg:M 80 70 C 120 25 165 85 215 50 C 260 20 275 120 240 150
                         C 205 180 160 125 115 160 C 70 190 45 110 80 70 Z"
)

controls=$("$render" --controls)

# The fields after the type of a control of the module's table, fields split on runs of two spaces:
# "0.00 to 100.00|80.00" for a slider, "alpha 255 red 217 green 217 blue 217|" for a colour (which
# has no range).
control_facts() {  # name type
  awk -F'  +' -v name="$1" -v type="$2" '$3 == name && $4 == type { print $5 "|" $6; found = 1 }
                                         END { exit !found }' <<<"$controls" || {
    echo "contact_sheet: the module has no $2 \"$1\"" >&2
    exit 1
  }
}

plain_number() { sed -E 's/\.00$//; s/\.00 / /g; s/\.([0-9])0$/.\1/' <<<"$1"; }

# "#D9D9D9" for the table's "alpha 255 red 217 green 217 blue 217", the form --set takes, so a value
# of the row can be matched with the default.
hex_colour() {
  local r g b
  read -r r g b < <(sed -nE 's/.*red ([0-9]+) green ([0-9]+) blue ([0-9]+).*/\1 \2 \3/p' <<<"$1")
  [ -n "$b" ] || { echo "contact_sheet: cannot read the colour \"$1\"" >&2; exit 1; }
  printf '#%02X%02X%02X' "$r" "$g" "$b"
}

# Layout of the sheet: a label column, then the untouched tile and three tiles of the control.
margin=20 label_w=220 gap=12 caption_h=26 header_h=110
columns=4
zoom_line_h=$((zoom_h * zoom_scale + gap))
row_h=$((tile_h + caption_h + gap))
shape_rows=$(((${#shapes[@]} + columns - 2) / (columns - 1)))
zoom_rows=0
for entry in "${rows[@]}"; do
  [ -n "${entry##*|}" ] && zoom_rows=$((zoom_rows + 1))
done
sheet_w=$((margin + label_w + columns * tile_w + (columns - 1) * gap + margin))
sheet_h=$((header_h + (${#rows[@]} + shape_rows) * row_h + zoom_rows * zoom_line_h + margin))
background=0.13,0.14,0.16
ink=0.93,0.93,0.93
dim=0.62,0.64,0.68
marker=1,0.8,0.1

# Without wildcards off, oiiotool would read the "#" of a colour in a caption as a frame number.
args=(--wildcardoff --create "${sheet_w}x${sheet_h}" 3 --fill:color=$background "${sheet_w}x${sheet_h}+0+0")
text() {  # x y size colour font words
  args+=(--text:x="$1":y="$2":size="$3":color="$4":font="$5" "$6")
}
column_x() { echo $((margin + label_w + $1 * (tile_w + gap))); }
place_tile() {  # file top column caption
  local x
  x=$(column_x "$3")
  # --paste takes the image below the top as the one pasted, so the tile goes under the sheet.
  args+=("$1" --ch R,G,B --cut "$tile_cut" --swap --paste "+$x+$2")
  text "$x" $(($2 + tile_h + 19)) 16 "$ink" "$regular" "$4"
}
place_zoom() {  # file top column zoom_x zoom_y
  local x
  x=$(column_x "$3")
  args+=("$1" --ch R,G,B --cut "${zoom_w}x${zoom_h}+$4+$5"
         --resample:interp=0 "$((zoom_w * zoom_scale))x$((zoom_h * zoom_scale))" --swap --paste "+$x+$2")
}
# Frames the enlarged region on the untouched tile, outside it so that no pixel of it is hidden: two
# pixels of the marker colour and one of black, which show on any part of the picture.
mark_zoom() {  # top zoom_x zoom_y
  local left=$(($(column_x 0) + $2 - tile_x)) top=$(($1 + $3 - tile_y)) width colour
  if [ "$2" -lt $((tile_x + 3)) ] || [ $(($2 + zoom_w + 3)) -gt $((tile_x + tile_w)) ] ||
     [ "$3" -lt $((tile_y + 3)) ] || [ $(($3 + zoom_h + 3)) -gt $((tile_y + tile_h)) ]; then
    echo "contact_sheet: the enlarged region at $2,$3 and its frame do not fit in the tile" >&2
    exit 1
  fi
  for width in 1 2 3; do
    colour=$marker
    [ "$width" -lt 3 ] || colour=0,0,0
    args+=(--box:color=$colour "$((left - width)),$((top - width)),$((left + zoom_w + width - 1)),$((top + zoom_h + width - 1))")
  done
}
row_label() {  # top title detail...
  local top=$1 y=$(($1 + 62))
  text "$margin" $((top + 34)) 21 "$ink" "$bold" "$2"
  shift 2
  for line in "$@"; do
    text "$margin" "$y" 15 "$dim" "$regular" "$line"
    y=$((y + 22))
  done
}

text "$margin" 40 26 "$ink" "$bold" "Vellora: what each control does"
text "$margin" 66 15 "$dim" "$regular" \
  "Each row starts with the layer untouched, then changes one control; the others keep their defaults,"
text "$margin" 88 15 "$dim" "$regular" \
  "but Frost is 0 outside its row. Enlarged rows: the boxed part of the rim at ${zoom_scale}x, one layer pixel a ${zoom_scale} x ${zoom_scale} block."

top=$header_h
row=0
for entry in "${rows[@]}"; do
  IFS='|' read -r name values extra zoom <<<"$entry"
  others=()
  [ "$name" = "Frost" ] || others+=(--set "Frost=0")
  [ -z "$extra" ] || others+=(--set "$extra")
  if [ "$name" = "Glass Color" ]; then
    facts=$(control_facts "$name" "colour")
    default=$(hex_colour "${facts%%|*}")
    row_label "$top" "$name" "any colour" "default $default" "${extra%%=*} ${extra#*=} here," "so that the tint shows"
  else
    facts=$(control_facts "$name" "float slider")
    range=$(plain_number "${facts%%|*}")
    default=$(plain_number "${facts#*|}")
    row_label "$top" "$name" "$range, default $default"
  fi
  # Captions name the control, unless one of the row's would then run wider than its tile.
  prefix="$name "
  for value in $values; do
    caption="$prefix$value"
    [ "$value" != "$default" ] || caption="$caption (default)"
    [ ${#caption} -le 26 ] || prefix=""
  done
  place_tile "$layer" "$top" 0 "untouched"
  files=("$layer")
  column=1
  for value in $values; do
    file=$work/row${row}_$column.png
    "$render" --mask "$glass" "${others[@]}" --set "$name=$value" "$layer" "$file"
    caption="$prefix$value"
    [ "$value" = "$default" ] && caption="$caption (default)"
    place_tile "$file" "$top" "$column" "$caption"
    files+=("$file")
    column=$((column + 1))
  done
  top=$((top + row_h))
  if [ -n "$zoom" ]; then
    IFS=, read -r zoom_x zoom_y <<<"$zoom"
    mark_zoom $((top - row_h)) "$zoom_x" "$zoom_y"
    text "$margin" $((top + 30)) 17 "$ink" "$bold" "${zoom_scale}x: the boxed"
    text "$margin" $((top + 52)) 17 "$ink" "$bold" "part of the rim"
    text "$margin" $((top + 78)) 15 "$dim" "$regular" "each layer pixel a"
    text "$margin" $((top + 98)) 15 "$dim" "$regular" "${zoom_scale} x ${zoom_scale} block"
    for column in "${!files[@]}"; do
      place_zoom "${files[$column]}" "$top" "$column" "$zoom_x" "$zoom_y"
    done
    top=$((top + zoom_line_h))
  fi
  row=$((row + 1))
done

row_label "$top" "Shapes" "all controls at their defaults"
index=0
for entry in "${shapes[@]}"; do
  caption=${entry%%|*}
  mask=${entry#*|}
  file=$work/shape$index.png
  "$render" --mask "$mask" "$layer" "$file"
  column=$((index % (columns - 1) + 1))
  shape_top=$((top + index / (columns - 1) * row_h))
  [ "$column" -eq 1 ] && place_tile "$layer" "$shape_top" 0 "untouched"
  place_tile "$file" "$shape_top" "$column" "$caption"
  index=$((index + 1))
done

mkdir -p "$(dirname "$output")"
# oiiotool writes the format OUTPUT's extension names. The sheet is drawn in floating point: 8 bits
# a channel hold every value the tiles had (they come from 8-bit renders) at half a 16-bit file's size.
case "${output##*.}" in
  jpg | jpeg | JPG | JPEG) format=(-d uint8 --attrib jpeg:subsampling 4:4:4 --compression jpeg:90) ;;
  *) format=(-d uint8) ;;
esac
# Drawn beside the sheet first, so that a run that fails leaves the previous sheet as it was.
sheet=$work/sheet.${output##*.}
oiiotool "${args[@]}" "${format[@]}" -o "$sheet"
[ -s "$sheet" ] || { echo "contact_sheet: oiiotool wrote no sheet" >&2; exit 1; }
mv "$sheet" "$output"
echo "contact sheet: $output ($(du -k "$output" | cut -f1) kB)"
