#!/usr/bin/env bash
# Lays out the release packages in dist/:
#   dist/Vellora-<version>-windows-x64.zip  Vellora.aex, INSTALL.txt, LICENSE.txt
#   dist/Vellora-<version>-macos.zip        Vellora.plugin, INSTALL.txt, LICENSE.txt
# Installs what is missing, cross-builds the Windows module and the macOS bundle with its universal
# binary (Zig, cmake/zig-macos.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build/macos -DCMAKE_TOOLCHAIN_FILE=cmake/zig-macos.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/macos -j"$jobs" --target vellora_mac_bundle
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows -j"$jobs" --target vellora_winpaths

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
aex=build/windows/bin/Vellora.aex
bundle=build/macos/macos/Vellora.plugin
stub=$(sed -n 's/^VELLORA_ZIG:FILEPATH=//p' build/macos/CMakeCache.txt)
stub=$(dirname "$stub")/lib/libc/darwin/libSystem.11.tbd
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

macos=Vellora-$version-macos
mkdir "$stage/$macos"
cp -R "$bundle" "$stage/$macos/Vellora.plugin"
cp packaging/macos/INSTALL.txt "$stage/$macos/INSTALL.txt"
cp LICENSE "$stage/$macos/LICENSE.txt"
# The zip keeps the binary's executable mode, which the loader needs after Archive Utility unpacks it.
(cd "$stage" && cmake -E tar cf "$OLDPWD/dist/$macos.zip" --format=zip --mtime="$stamp" \
  $(cd "$stage" && find "$macos" -type f | LC_ALL=C sort))

# What a user unpacks, checked as the host's loader reads it (pefile and macholib are the system
# Python's packages).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" tests/resource/check_dist.py dist "$version" "$stub"
echo "release packages in $(pwd)/dist:"
for zip in "dist/$windows.zip" "dist/$macos.zip"; do
  echo "  ${zip#dist/}"
  cmake -E tar tf "$zip" | sed 's|^|      |'
done
