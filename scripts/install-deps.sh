#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the demo and the benchmarks need, when any is
# missing (libvips-dev and time serve the benchmarks only).
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libopenimageio-dev openimageio-tools fonts-dejavu-core libcairo2-dev nlohmann-json3-dev
          libstb-dev zlib1g-dev python3
          # the renderer's PNG files on Linux
          libpng-dev libdeflate-dev
          # fuzzing: clang, libFuzzer and clang's sanitizer runtimes
          clang libfuzzer-14-dev libclang-rt-14-dev
          # the Windows build: cross compiler, its zlib, GoogleTest's sources, Wine to run the
          # programs, pefile to read the module's tables
          g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64 python3-pefile
          # the benchmarks only: libvips for the remap they measure the frame against, GNU time
          libvips-dev time)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
