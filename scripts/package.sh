#!/usr/bin/env bash
# Lays out the release packages in dist/:
#   dist/Vellora-<version>-windows-x64.zip  Vellora.aex, INSTALL.txt, LICENSE.txt
#   dist/Vellora-<version>-macos/           Vellora.plugin, INSTALL.txt, LICENSE.txt
# Installs what is missing, cross-builds the Windows module and assembles the macOS bundle. Off macOS
# the bundle has everything but its binary, Contents/MacOS/Vellora, which a Mac build adds (README).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$jobs" --target vellora_mac_bundle
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows -j"$jobs" --target vellora_winpaths

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
aex=build/windows/bin/Vellora.aex
bundle=build/release/macos/Vellora.plugin
# Files in the packages carry the time of the last commit, so the same sources give the same zip.
stamp=$(TZ=UTC git log -1 --date=format-local:'%Y-%m-%d %H:%M:%S UTC' --format=%cd 2>/dev/null ||
  echo "2026-01-01 00:00:00 UTC")

rm -rf dist
mkdir -p dist
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

windows=Vellora-$version-windows-x64
mkdir "$stage/$windows"
cp "$aex" "$stage/$windows/Vellora.aex"
cp packaging/windows/INSTALL.txt "$stage/$windows/INSTALL.txt"
cp LICENSE "$stage/$windows/LICENSE.txt"
(cd "$stage" && cmake -E tar cf "$OLDPWD/dist/$windows.zip" --format=zip --mtime="$stamp" \
  "$windows/INSTALL.txt" "$windows/LICENSE.txt" "$windows/Vellora.aex")

macos=dist/Vellora-$version-macos
mkdir "$macos"
cp -R "$bundle" "$macos/Vellora.plugin"
cp packaging/macos/INSTALL.txt "$macos/INSTALL.txt"
cp LICENSE "$macos/LICENSE.txt"

# What a user unpacks, checked as the host's loader reads it (pefile is the system Python's package).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" tests/resource/check_dist.py dist "$version"
echo "release packages in $(pwd)/dist:"
(cd dist && find . -type f | sort | sed 's|^\./|  |')
cmake -E tar tf "dist/$windows.zip" | sed 's|^|      |'
[ -f "$macos/Vellora.plugin/Contents/MacOS/Vellora" ] ||
  echo "  ($macos/Vellora.plugin has no binary: build it on a Mac, see the README)"
