# Cross build of the macOS deliverable with Zig 0.11.0's C++ compiler (scripts/install-zig.sh puts it
# in the user's cache folder). One build makes both processors' slices of Contents/MacOS/Vellora:
# every target is compiled per slice with its own -target (cmake/MacCrossBinary.cmake), and the
# slices are linked by Debian's ld64.lld and joined by llvm-lipo.
#
#   cmake -S . -B build/macos -DCMAKE_TOOLCHAIN_FILE=cmake/zig-macos.cmake
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(VELLORA_MACOS_CROSS ON)

if(DEFINED ENV{VELLORA_CACHE_DIR})
  set(vellora_cache $ENV{VELLORA_CACHE_DIR})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(vellora_cache $ENV{XDG_CACHE_HOME}/vellora)
else()
  set(vellora_cache $ENV{HOME}/.cache/vellora)
endif()
set(VELLORA_ZIG ${vellora_cache}/zig-0.11.0/zig CACHE FILEPATH "Zig 0.11.0 (scripts/install-zig.sh)")
# Zig builds libc++ for each target once (minutes) and keeps it here, between builds and clones.
set(VELLORA_ZIG_CACHE ${vellora_cache}/zig-cache CACHE PATH "Zig's own cache of the libraries it builds")
if(NOT EXISTS ${VELLORA_ZIG})
  message(FATAL_ERROR "no Zig at ${VELLORA_ZIG}: run scripts/install-zig.sh")
endif()

# The oldest macOS the binary runs on: the first with arm64 Macs.
set(VELLORA_MACOS_MINIMUM 11.0)

# CMake takes one program as the compiler: a script beside Zig that runs `zig c++` with Zig's cache
# in the cache folder. Each slice's targets give their own -target; a command without one (CMake's
# compiler checks) builds for arm64 macOS, not for this machine, whose libc++ Zig would otherwise
# build just for the checks.
set(vellora_zig_cxx ${vellora_cache}/zig-0.11.0/vellora-c++)
file(WRITE ${vellora_zig_cxx}.new "#!/bin/sh
case \" $* \" in
  *\" -target \"*) ;;
  *) set -- -target aarch64-macos.${VELLORA_MACOS_MINIMUM} \"$@\" ;;
esac
ZIG_GLOBAL_CACHE_DIR='${VELLORA_ZIG_CACHE}' exec '${VELLORA_ZIG}' c++ \"$@\"
")
configure_file(${vellora_zig_cxx}.new ${vellora_zig_cxx} COPYONLY)
file(REMOVE ${vellora_zig_cxx}.new)
file(CHMOD ${vellora_zig_cxx} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CMAKE_CXX_COMPILER ${vellora_zig_cxx})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH ${vellora_cache}/zig-0.11.0)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
