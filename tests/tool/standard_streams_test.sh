#!/usr/bin/env bash
# "-" as INPUT and OUTPUT, checked with Debian's ffmpeg as the real client of the stream: a sequence
# piped into "ffmpeg -f image2pipe -i -" decodes to the frames the same render writes as files, in
# their order, at 8 and 16 bits; a PNG piped in renders as the file does; and what cannot be read or
# combined is refused with a message.
#   standard_streams_test.sh RENDERER SOURCE_DIR
set -euo pipefail
tool=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
demo=$source/examples/demo.png
lens=(--mask "file:$source/examples/masks/drifting_lens.json")

fail() { echo "FAIL: $*" >&2; exit 1; }
# ffmpeg's checksum of every decoded frame, one line each, in the order it decoded them.
frame_sums() { ffmpeg -v error "$@" -f framemd5 - | grep -v '^#'; }

# A sequence through the pipe, two frames rendering at once (their files could finish in either
# order), against the same frames written as files.
for depth in 8 16; do
  "$tool" "${lens[@]}" --depth "$depth" --frames 10-17 --jobs 2 "$demo" - |
    frame_sums -f image2pipe -c:v png -i - >"$work/pipe_$depth.md5"
  "$tool" "${lens[@]}" --depth "$depth" --frames 10-17 "$demo" "$work/f${depth}_%04d.png"
  frame_sums -start_number 10 -i "$work/f${depth}_%04d.png" >"$work/files_$depth.md5"
  [ "$(wc -l <"$work/pipe_$depth.md5")" -eq 8 ] || fail "$depth bits: ffmpeg decoded $(wc -l <"$work/pipe_$depth.md5") frames, not 8"
  diff "$work/pipe_$depth.md5" "$work/files_$depth.md5" >/dev/null ||
    fail "$depth bits: the piped frames differ from the files"
done
# The frames are not all alike, so the comparison above also sees their order.
[ "$(cut -d, -f6 "$work/pipe_8.md5" | sort -u | wc -l)" -gt 1 ] || fail "the lens does not move"

# The command the README gives, into a video.
"$tool" "${lens[@]}" --frames 0-11 "$demo" - | ffmpeg -v error -f image2pipe -framerate 24 -i - -pix_fmt yuv420p "$work/shot.mp4"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$work/shot.mp4")
[ "$frames" = 12 ] || fail "shot.mp4 holds $frames frames, not 12"

# One PNG on the standard input, from a pipe and from a file, renders as the file does.
"$tool" --mask ellipse:320,200,200,120 "$demo" "$work/from_file.png"
cat "$demo" | "$tool" --mask ellipse:320,200,200,120 - "$work/from_pipe.png"
"$tool" --mask ellipse:320,200,200,120 - - <"$demo" >"$work/in_and_out.png"
cmp "$work/from_file.png" "$work/from_pipe.png" || fail "a PNG from a pipe renders otherwise"
cmp "$work/from_file.png" "$work/in_and_out.png" || fail "a PNG on the standard output differs from the file"

# Refused: exit status and the start of the message. Messages speak of the standard input, never of
# the copy the renderer keeps of it.
head -c 2000 "$demo" >"$work/cut.png"
oiiotool "$demo" -o "$work/demo.tif"
expect() {  # STATUS MESSAGE STDIN ARGS...
  local status=$1 message=$2 input=$3 got=0
  shift 3
  "$tool" "$@" <"$input" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$status" ] || fail "$*: exit status $got, not $status ($(cat "$work/err"))"
  grep -qF -- "$message" "$work/err" || fail "$*: said '$(cat "$work/err")', not '$message'"
  if grep -q /proc/ "$work/err"; then fail "$*: the message names the copy: $(cat "$work/err")"; fi
}
expect 1 "cannot read standard input: it is empty" /dev/null - "$work/x.png"
expect 1 "cannot read standard input: it is not a PNG file" "$work/demo.tif" - "$work/x.png"
expect 1 "cannot read standard input" "$work/cut.png" - "$work/x.png"
expect 2 "--skip-existing needs OUTPUT files" "$demo" --skip-existing "$demo" -
expect 2 "--write-matte -: OUTPUT already goes" "$demo" --write-matte - "$demo" -
expect 2 "--about and --controls print on the standard output" "$demo" --about "$demo" -
# Hostile standard inputs: each refused as soon as it shows itself. STOPS says the writer must be cut
# off (killed by SIGPIPE or failing to write: the renderer stopped reading before the end); without a
# bound the first three would never end, or be read whole first.
piped() {  # STOPS MESSAGE COMMAND
  local stops=$1 message=$2 statuses
  if timeout 60 bash -c "$3" 2>/dev/null | timeout 60 "$tool" --mask rect:1,1,5,5 - "$work/x.png" 2>"$work/err"; then
    statuses=("${PIPESTATUS[@]}")
  else
    statuses=("${PIPESTATUS[@]}")
  fi
  [ "${statuses[1]}" = 1 ] || fail "$3: exit status ${statuses[1]}, not 1 ($(cat "$work/err"))"
  grep -qF -- "$message" "$work/err" || fail "$3: said '$(cat "$work/err")', not '$message'"
  if [ "$stops" = stops ] && [ "${statuses[0]}" = 0 ]; then fail "$3: read to its end"; fi
}
piped stops "cannot read standard input: it is not a PNG file" "yes"
piped stops "cannot read standard input: it is not a PNG file" "head -c 1G /dev/zero"
# The demo's header, then a chunk as long as PNG allows, then zeros without end.
piped stops "bytes a PNG file of the size its header gives can need" \
  "head -c 33 '$demo'; printf '\\177\\377\\377\\377oWNd'; cat /dev/zero"
piped stops "cannot read standard input: it does not start with a PNG header chunk (IHDR)" \
  "head -c 8 '$demo'; cat /dev/zero"
piped - "cannot read standard input: another PNG image follows the end of the first; one image is read" \
  "cat '$demo' '$demo'"
piped - "cannot read standard input: 5 bytes follow the end of the PNG image" "cat '$demo'; echo junk"
got=0
"$tool" --mask rect:1,1,5,5 - "$work/x.png" <&- 2>"$work/err" || got=$?
[ "$got" = 1 ] && grep -qF "cannot read standard input: it is closed" "$work/err" ||
  fail "a closed standard input: exit status $got, said '$(cat "$work/err")'"
# The same after the end of a named file.
cat "$demo" "$demo" >"$work/two.png"
got=0
"$tool" --mask rect:1,1,5,5 "$work/two.png" "$work/x.png" 2>"$work/err" || got=$?
[ "$got" = 1 ] && grep -qF "cannot read $work/two.png: another PNG image follows the end of the first" "$work/err" ||
  fail "two images in one file: exit status $got, said '$(cat "$work/err")'"
# A standard output that takes nothing: the first write fails, the frames waiting for their turn
# behind it are dropped, and the renderer says so and ends rather than waiting for them.
got=0
timeout 120 "$tool" "${lens[@]}" --frames 0-5 --jobs 2 "$demo" - >/dev/full 2>"$work/err" || got=$?
[ "$got" = 1 ] || fail "a full standard output: exit status $got, not 1 ($(cat "$work/err"))"
grep -qF "cannot write standard output: No space left on device" "$work/err" ||
  fail "a full standard output said: $(cat "$work/err")"
echo "standard input and output: ffmpeg decodes the stream to the rendered frames"
