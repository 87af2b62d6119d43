# Contents/MacOS/Vellora cross-built here (toolchain cmake/zig-macos.cmake): the effect's macOS code
# paths (VELLORA_WINDOWS_PATHS=0 on the system's dispatch_apply_f), the same sources and definitions
# as the Linux vellora_macpaths module, compiled by `zig c++` once per processor.
#
# Each slice is linked by Debian's ld64.lld, because Zig 0.11's own linker makes no MH_BUNDLE (the
# file type of a loadable bundle's executable, which Xcode's bundle target makes):
#   - against the libSystem stubs Zig carries for macOS 11 (VELLORA_MACOS_MINIMUM, the toolchain's),
#     the oldest system the slices run on: the stubs list what that system's libSystem exports;
#   - with libc++ and libc++abi carried statically: Zig's headers are a newer libc++'s than the one
#     macOS 11 has, and code compiled with them may call what the system's library lacks, which the
#     dynamic linker would only find at load time on a user's machine. Nothing of libc++ is exported
#     or crosses the entry points, so the host's own libc++ and ours never meet;
#   - exporting exactly the three entry points, and signed ad-hoc (arm64 Macs run no unsigned code).
# llvm-lipo joins the slices into the universal binary VELLORA_MAC_BINARY.
set(VELLORA_MACOS_SLICES arm64 x86_64)
set(VELLORA_ZIG_TARGET_arm64 aarch64-macos.${VELLORA_MACOS_MINIMUM})
set(VELLORA_ZIG_TARGET_x86_64 x86_64-macos.${VELLORA_MACOS_MINIMUM})

find_program(VELLORA_LD64 NAMES ld64.lld ld64.lld-14 REQUIRED)
find_program(VELLORA_LIPO NAMES llvm-lipo llvm-lipo-14 REQUIRED)
get_filename_component(zig_dir ${VELLORA_ZIG} DIRECTORY)
set(VELLORA_LIBSYSTEM_STUB ${zig_dir}/lib/libc/darwin/libSystem.11.tbd)

set(VELLORA_MAC_SLICE_DIR ${PROJECT_BINARY_DIR}/slices)
set(VELLORA_MAC_BINARY ${VELLORA_MAC_DIR}/Vellora)
set(exports_list ${PROJECT_SOURCE_DIR}/effect/plugin/exports.exp)

# No path of this machine in the binary (assertion texts and debug names carry file names).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=
  -ffile-prefix-map=${zig_dir}/=zig/)

set(slices)
foreach(slice ${VELLORA_MACOS_SLICES})
  set(target_option -target ${VELLORA_ZIG_TARGET_${slice}})
  set(lib vellora_effect_macpaths_${slice})
  vellora_effect_library(${lib} 0 VELLORA_BACKEND_DISPATCH)
  add_library(vellora_hostapi_${slice} STATIC ${PROJECT_SOURCE_DIR}/hostapi/suite_handler.cpp
    ${PROJECT_SOURCE_DIR}/hostapi/layout_table.cpp)
  target_include_directories(vellora_hostapi_${slice} PUBLIC ${PROJECT_SOURCE_DIR})
  add_library(vellora_exports_${slice} OBJECT ${PROJECT_SOURCE_DIR}/effect/plugin/exports.cpp)
  target_compile_options(vellora_exports_${slice} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  target_link_libraries(vellora_exports_${slice} PRIVATE ${lib})
  foreach(part ${lib} vellora_hostapi_${slice} vellora_exports_${slice})
    target_compile_options(${part} PRIVATE ${target_option})
  endforeach()

  set(runtime ${VELLORA_MAC_SLICE_DIR}/${slice}/runtime)
  set(runtime_archives ${runtime}/libc++.a ${runtime}/libc++abi.a ${runtime}/libcompiler_rt.a)
  add_custom_command(OUTPUT ${runtime_archives}
    COMMAND ${CMAKE_COMMAND} -DZIG_CXX=${CMAKE_CXX_COMPILER} -DZIG_TARGET=${VELLORA_ZIG_TARGET_${slice}}
            -DOUT=${runtime} -P ${PROJECT_SOURCE_DIR}/cmake/zig_runtime_libraries.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/zig_runtime_libraries.cmake
    COMMENT "Zig's C++ runtime for ${slice} (built once per Zig cache, minutes)"
    VERBATIM)

  set(out ${VELLORA_MAC_SLICE_DIR}/${slice}/Vellora)
  # The stubs come before the archives, so whatever libSystem has is taken from it, not carried.
  # -S leaves out the debug map, which names every object file by its path on this machine.
  add_custom_command(OUTPUT ${out}
    COMMAND ${VELLORA_LD64} -arch ${slice}
            -platform_version macos ${VELLORA_MACOS_MINIMUM} ${VELLORA_MACOS_MINIMUM}
            -bundle -dead_strip -S -exported_symbols_list ${exports_list} -adhoc_codesign -o ${out}
            $<TARGET_OBJECTS:vellora_exports_${slice}> $<TARGET_FILE:${lib}>
            $<TARGET_FILE:vellora_hostapi_${slice}> ${VELLORA_LIBSYSTEM_STUB} ${runtime_archives}
    DEPENDS vellora_exports_${slice} ${lib} vellora_hostapi_${slice} ${runtime_archives} ${exports_list}
    COMMENT "Linking the ${slice} slice of Vellora with ld64.lld"
    COMMAND_EXPAND_LISTS VERBATIM)
  list(APPEND slices ${out})
endforeach()

add_custom_command(OUTPUT ${VELLORA_MAC_BINARY}
  COMMAND ${VELLORA_LIPO} -create ${slices} -output ${VELLORA_MAC_BINARY}
  DEPENDS ${slices}
  COMMENT "Joining the slices into the universal binary ${VELLORA_MAC_BINARY}"
  VERBATIM)
# cmake/MacBundle.cmake puts it in the bundle (target vellora_mac_bundle).
