#!/usr/bin/env bash
# Runs every fuzz target (tests/fuzz) for SECONDS each (default 60), one after the other, starting
# from its seed corpus in the repository. Builds them first (clang, ASan, UBSan, libFuzzer) in
# build/fuzz. New inputs collect in build/fuzz/corpus/<target>; an input that breaks a target is
# written to build/fuzz/findings/<target>/ and makes the script fail after the other targets ran.
#
#   scripts/fuzz.sh [SECONDS]
#   FUZZ_TARGETS="frame_modules scan_conversion" scripts/fuzz.sh 3600    (some targets only)
#   scripts/fuzz.sh --configure-only    the build's configure step alone (scripts/test.sh's mode)
set -euo pipefail
cd "$(dirname "$0")/.."

configure() {
  CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Release -DVELLORA_FUZZ=ON \
    -DVELLORA_BUILD_TESTS=OFF -DVELLORA_BUILD_BENCH=OFF > /dev/null
}
if [ "${1:-}" = --configure-only ]; then
  configure
  exit 0
fi

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi
targets=${FUZZ_TARGETS:-"mask_file mask_argument numbers control_settings frame_pattern png_pieces png_chunk_walk scan_conversion mask_field_paths frame_modules"}
# The longest one input may take (FUZZ_TIMEOUT). Outlines that cross themselves everywhere are slow to
# scan-convert; a cap keeps such an input a finding instead of a hang. Ordinary inputs take
# milliseconds: the cap leaves room for a busy machine.
per_input_timeout=${FUZZ_TIMEOUT:-60}

configure
cmake --build build/fuzz -j"$(nproc)" --target vellora_fuzz

failed=()
for target in $targets; do
  program=build/fuzz/tests/fuzz/vellora_fuzz_$target
  seeds=tests/fuzz/corpus/$target
  work=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$work" "$findings"
  options=(-max_total_time="$seconds" -timeout="$per_input_timeout" -print_final_stats=1
           -artifact_prefix="$findings/")
  [ -f "tests/fuzz/dict/$target.dict" ] && options+=(-dict="tests/fuzz/dict/$target.dict")
  # FUZZ_SEED fixes the mutations, so that a short run (CI's) explores the same inputs every time.
  [ -n "${FUZZ_SEED:-}" ] && options+=(-seed="$FUZZ_SEED")
  # Structured inputs (layers, outlines, mattes) need their full length from the start: a short input
  # holds only a corner of what the target can draw.
  case $target in
    scan_conversion|frame_modules) options+=(-len_control=0 -max_len=4096) ;;
    mask_field_paths) options+=(-len_control=0 -max_len=9000) ;;
  esac
  echo "== $target: ${seconds}s"
  if ! "$program" "${options[@]}" "$work" "$seeds" > "build/fuzz/$target.log" 2>&1; then
    failed+=("$target")
    grep -E "fuzz fault|ERROR|SUMMARY|Test unit written" "build/fuzz/$target.log" >&2 || tail -20 "build/fuzz/$target.log" >&2
  fi
  grep -E "^stat::number_of_executed_units|^Done" "build/fuzz/$target.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in build/fuzz/findings/, logs in build/fuzz/*.log)" >&2
  exit 1
fi
echo "fuzzing found nothing"
