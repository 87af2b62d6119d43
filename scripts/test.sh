#!/usr/bin/env bash
# Every test: installs what is missing, builds from scratch (release, then with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole suite in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# The host's layout table, and the effect sources that read and fill the host's records, compile for
# Windows x64 (LLP64, signed PF_Boolean).
for src in hostapi/layout_table.cpp plugin/*.cpp params/*.cpp shape/*.cpp; do
  x86_64-w64-mingw32-g++-posix -std=c++17 -fsyntax-only -Wall -Wextra -I. -DVELLORA_WINDOWS_PATHS=1 \
    -DVELLORA_BACKEND_THREAD_POOL "$src"
done
echo "Windows x64 compile check passed"

rm -rf build/release build/sanitize
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Release -DVELLORA_SANITIZE=ON -DVELLORA_BUILD_BENCH=OFF
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure

echo "all tests passed"
