#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, when any is missing:
#
#   scripts/install-deps.sh demo   building the modules and the renderer (what scripts/demo.sh needs)
#   scripts/install-deps.sh test   that and everything the tests, the fuzzing, the contact sheet and
#                                  the benchmarks use (cross compiler, Wine, clang, libvips, ...), and
#                                  what the macOS deliverable's cross build needs
#   scripts/install-deps.sh macos  the macOS cross build alone: Zig from the npm registry into the
#                                  cache folder (scripts/install-zig.sh), its linker and readers
set -euo pipefail

purpose=${1:-test}

# The modules and the renderer: the build tools, the renderer's image libraries (OpenImageIO for
# every format, libtiff beside it for a TIFF file's strips; libpng and libdeflate for reading its own
# PNG files, ISA-L for writing them; stb's reader, header-only, for the PNG codec of the Windows build,
# which a whole Linux build also compiles), its JSON reader (RapidJSON's, header-only, into
# nlohmann's values) and its allocator (jemalloc, for huge pages); ffmpeg, which the demo and the
# tests of the standard output use.
demo_packages=(cmake g++ make pkg-config
               libopenimageio-dev libtiff-dev nlohmann-json3-dev rapidjson-dev zlib1g-dev libpng-dev libdeflate-dev
               libisal-dev libstb-dev libjemalloc-dev
               # the demo pipes its lens sequence into ffmpeg for an animated WebP: some 55 packages
               # and 80 MiB beyond the above, which already bring ffmpeg's codec libraries
               ffmpeg)

test_packages=(libgtest-dev libgmock-dev libbenchmark-dev
               # the tests' references and tools: oiiotool, Cairo, the contact sheet's fonts, the
               # checkers of the declaration resource
               openimageio-tools libcairo2-dev fonts-dejavu-core python3
               # fuzzing: clang, libFuzzer and clang's sanitizer runtimes
               clang libfuzzer-14-dev libclang-rt-14-dev
               # the Windows build: cross compiler, its zlib, GoogleTest's sources, Wine to run the
               # programs, pefile to read the module's tables
               g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64 python3-pefile
               # the benchmarks: libvips for the remap they measure the frame against, GNU time
               libvips-dev time
               # the farm test: a one-node Slurm cluster with its own munge (no meta package, no
               # recommends: 7 packages)
               slurmctld slurmd slurm-client munge)

# The macOS binary: ld64.lld links the slices Zig compiles, llvm-lipo joins them, and the tests read
# them with macholib and the libSystem stubs with PyYAML; curl fetches Zig (scripts/install-zig.sh).
macos_packages=(cmake make g++ lld llvm python3 python3-macholib python3-yaml curl ca-certificates)

case "$purpose" in
  demo) packages=("${demo_packages[@]}") ;;
  test) packages=("${demo_packages[@]}" "${test_packages[@]}" "${macos_packages[@]}") ;;
  macos) packages=("${macos_packages[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [demo|test|macos]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Zig goes into the user's cache folder, not into the system.
case "$purpose" in
  test | macos) bash "$(dirname "$0")/install-zig.sh" ;;
esac
