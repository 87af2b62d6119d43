#!/usr/bin/env bash
# The renderer runs on jemalloc with the settings of renderer/memory/jemalloc_settings.cpp: asked
# through jemalloc's own report at exit (MALLOC_CONF=stats_print), which says what it read, not what
# our build meant it to read. A build that drops the library or the settings shows here, not only as
# a slower benchmark.
#   allocator_settings_test.sh RENDERER SOURCE_DIR
set -euo pipefail
tool=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

MALLOC_CONF=stats_print:true "$tool" -q --mask rect:20,20,200,120,16 "$source/examples/demo.png" "$work/out.png" \
  2>"$work/report" || fail "the render failed: $(tail -5 "$work/report")"
grep -q "jemalloc statistics" "$work/report" || fail "no jemalloc report: the renderer does not run on jemalloc"
for option in 'opt.thp: "always"' 'opt.narenas: 1' 'opt.oversize_threshold: 0' 'opt.dirty_decay_ms: -1' \
              'opt.muzzy_decay_ms: -1'; do
  grep -qF "  $option" "$work/report" || fail "jemalloc did not read $option: $(grep -E '  opt\.' "$work/report" | tr '\n' ' ')"
done
echo "jemalloc read the renderer's settings"
