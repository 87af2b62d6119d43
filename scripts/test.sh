#!/usr/bin/env bash
# Every test: installs what is missing, builds from scratch (release, then with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole suite in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

rm -rf build/release build/sanitize
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Release -DVELLORA_SANITIZE=ON -DVELLORA_BUILD_BENCH=OFF
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure

echo "all tests passed"
