#!/usr/bin/env bash
# Every test: installs what is missing, builds from scratch (the Windows cross build, run under Wine;
# then release, and with AddressSanitizer and UndefinedBehaviorSanitizer) and runs the whole suite
# in each build; then runs the threaded tests under ThreadSanitizer and each fuzz target for a short
# while over its corpus.
#
#   scripts/test.sh                    everything above
#   scripts/test.sh --configure-only   installs what is missing and runs each build's configure step
#                                      and nothing after it (what a machine without the packages
#                                      would stop at first: CI runs it in a fresh root)
set -euo pipefail
cd "$(dirname "$0")/.."

configure_only=0
case "${1:-}" in
  "") ;;
  --configure-only) configure_only=1 ;;
  *)
    echo "usage: scripts/test.sh [--configure-only]" >&2
    exit 2
    ;;
esac
# Runs what comes after a build's configure step: its compiling and its tests.
after_configure() {
  [ "$configure_only" = 1 ] || "$@"
}

# Each stage's time, said as it ends and again at the end.
stage_times=()
stage() {
  local now
  now=$(date +%s)
  if [ -n "${stage_name:-}" ]; then
    stage_times+=("${stage_name}: $((now - stage_start)) s")
    echo "== stage ${stage_name} took $((now - stage_start)) s"
  fi
  stage_name=${1:-}
  stage_start=$now
}

stage packages
bash scripts/install-deps.sh test
jobs=$(nproc)

rm -rf build/windows build/release build/macos build/sanitize build/tsan build/fuzz

# The Windows deliverable: Vellora.aex and the Windows programs cross-built with MinGW-w64, their
# tests run under Wine, and the module file's tables and resource checked.
stage windows
cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
after_configure cmake --build build/windows -j"$jobs"
after_configure ctest --test-dir build/windows --output-on-failure

stage release
# The Linux build also compares its renderer's pictures with the Windows one's (windows_parity).
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVELLORA_WINDOWS_BUILD_DIR="$PWD/build/windows"
after_configure cmake --build build/release -j"$jobs"
after_configure ctest --test-dir build/release --output-on-failure

stage macos
# The macOS deliverable: the universal binary cross-built with Zig and the bundle around it, read
# from outside (nothing here runs it), and each slice's effect compared with the Linux module of the
# same code paths. Zig builds libc++ for each processor once and keeps it in the cache folder.
cmake -S . -B build/macos -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/zig-macos.cmake \
  -DVELLORA_LINUX_BUILD_DIR="$PWD/build/release"
after_configure cmake --build build/macos -j"$jobs"
after_configure ctest --test-dir build/macos --output-on-failure

# LeakSanitizer's own tracer now and then crashes as a process ends ("Tracer caught signal 11"),
# after everything in it has passed: a fault of the sanitizer's runtime, seen once here and widely
# elsewhere, not a leak. When it said so, the tests that failed run once more; a leak report or a
# failed test fails again there and fails the stage.
sanitized_ctest() {
  local dir=$1
  ctest --test-dir "$dir" --output-on-failure && return 0
  grep -q "Tracer caught signal" "$dir/Testing/Temporary/LastTest.log" || return 1
  echo "== LeakSanitizer's tracer crashed: the failed tests once more"
  ctest --test-dir "$dir" --output-on-failure --rerun-failed
}

stage sanitize
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Release -DVELLORA_SANITIZE=ON -DVELLORA_BUILD_BENCH=OFF
after_configure cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  after_configure sanitized_ctest build/sanitize

stage tsan
# ThreadSanitizer: the parallel loop, the cache, the render and host-threading tests (the unit and
# host suites), the stress test of eight host threads through both modules, and the PNG writer's
# pieces deflated on threads and handed out in order.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Release -DVELLORA_TSAN=ON -DVELLORA_BUILD_BENCH=OFF
after_configure cmake --build build/tsan -j"$jobs" --target vellora_unit_winpaths vellora_unit_macpaths vellora_host_tests \
  vellora_stress_tests vellora_zlib_pieces_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  after_configure ctest --test-dir build/tsan --output-on-failure -R '^(unit_winpaths|unit_macpaths|host|stress|zlib_pieces)$'

stage fuzz
# Fuzz targets (clang, ASan, UBSan): each runs its corpus, the inputs that once found a fault among
# them, and then fuzzes for a few seconds.
if [ "$configure_only" = 1 ]; then
  bash scripts/fuzz.sh --configure-only
else
  FUZZ_SEED=1 bash scripts/fuzz.sh 15
fi
stage

printf '%s\n' "${stage_times[@]}"
if [ "$configure_only" = 1 ]; then
  echo "every build configured"
else
  echo "all tests passed"
fi
