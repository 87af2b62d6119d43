#!/usr/bin/env bash
# cmake --install into a temporary prefix, the whole prefix moved elsewhere, and the installed
# renderer run from there: it must find its effect module and the image library module beside its
# own file, carry no path of the build tree, and draw what the build tree's renderer draws.
#   install_moved_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" >/dev/null
mkdir "$work/elsewhere"
mv "$work/first" "$work/elsewhere/prefix"
prefix=$work/elsewhere/prefix
tool=$prefix/bin/vellora-render
for f in bin/vellora-render lib/vellora/vellora_winpaths.so lib/vellora/vellora_macpaths.so \
         lib/vellora/vellora_render_oiio.so; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done

# No path of the build tree in what the installed files load at run time: their constant data and
# their dynamic section (a run path). Debug information, which a sanitizer build carries and which
# names the folders it was compiled in, finds nothing and is left out.
tree=$(cd "$build" && pwd -P)
for f in "$prefix"/bin/* "$prefix"/lib/vellora/*; do
  for section in .rodata .data .data.rel.ro .dynstr; do
    objcopy -O binary --only-section="$section" "$f" "$work/section" 2>/dev/null || continue
    if grep -qaF "$tree" "$work/section"; then fail "$f holds the path $tree in $section"; fi
  done
done

"$tool" --version | grep -qx "vellora-render [0-9]*\.[0-9]*\.[0-9]*" || fail "--version said: $("$tool" --version)"

# The default module is the installed one.
"$tool" --help | grep -qF "(default: $prefix/lib/vellora/vellora_winpaths.so)" ||
  fail "the installed renderer does not name its installed module: $("$tool" --help | grep default:)"

# A PNG (our own codec) and a TIFF (through the image library module), each equal to the build
# tree's render of the same scene: the PNG byte for byte, the TIFF (which carries the time it was
# written) pixel for pixel, compared by OpenImageIO's idiff.
args=(--mask "file:$source/examples/masks/drifting_lens.json" --frames 3-3 --set "Frost=40")
for ext in png tif; do
  "$tool" "${args[@]}" "$source/examples/demo.png" "$work/installed_%d.$ext"
  "$build/renderer/vellora-render" "${args[@]}" "$source/examples/demo.png" "$work/built_%d.$ext"
done
cmp "$work/installed_3.png" "$work/built_3.png" || fail "the installed renderer drew another PNG file"
idiff -q -fail 0 -warn 0 "$work/installed_3.tif" "$work/built_3.tif" >/dev/null ||
  fail "the installed renderer drew another TIFF"
echo "installed, moved and rendered: $prefix"
