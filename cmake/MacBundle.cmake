# The macOS deliverable, Vellora.plugin:
#   Contents/Info.plist              package type, signature, version and bundle identifier
#   Contents/PkgInfo                 package type and signature, eight characters
#   Contents/MacOS/Vellora           the universal binary (x86_64 and arm64), built on macOS or
#                                    cross-built with Zig (cmake/MacCrossBinary.cmake)
#   Contents/Resources/Vellora.rsrc  the declaration property list as resource PiPL 16000
# The resource file is written by programs of ours that run on the build machine, from the same
# constants as the Windows resource, so no Apple resource compiler is needed. Elsewhere the target
# vellora_mac_bundle assembles the bundle in <build>/macos/Vellora.plugin: with the cross-built binary
# in the macOS cross build, with everything but the binary in a Linux build.
set(VELLORA_BUNDLE_EXECUTABLE Vellora)
set(VELLORA_BUNDLE_PACKAGE_TYPE eFKT)  # an effect plug-in
set(VELLORA_BUNDLE_SIGNATURE FXTC)     # the host's creator code
set(VELLORA_BUNDLE_IDENTIFIER "example.vellora.Vellora" CACHE STRING "The macOS bundle's identifier")

set(resource_file_sources
  ${PROJECT_SOURCE_DIR}/effect/plugin/resource/resource_file.cpp
  ${PROJECT_SOURCE_DIR}/effect/plugin/resource/write_resource_file.cpp)
if(CMAKE_CROSSCOMPILING)
  vellora_build_machine_program(vellora_resource_file ${resource_file_sources})
  set(resource_file_writer ${PROJECT_BINARY_DIR}/build-machine/vellora_resource_file)
else()
  add_executable(vellora_resource_file ${resource_file_sources})
  target_include_directories(vellora_resource_file PRIVATE ${PROJECT_SOURCE_DIR})
  set(resource_file_writer vellora_resource_file)
endif()

# The property-list writer is the Windows resource's (cmake/VelloraPropertyList.cmake), included
# before this file.
# The property list in the macOS byte order, with an entry point for each processor of the binary.
set(mac_pipl ${VELLORA_MAC_DIR}/Vellora.pipl)
set(mac_rsrc ${VELLORA_MAC_DIR}/Vellora.rsrc)
vellora_property_list(${mac_pipl} big mi64 ma64)
add_custom_command(OUTPUT ${mac_rsrc}
  COMMAND ${resource_file_writer} ${mac_rsrc} PiPL 16000 ${mac_pipl}
  DEPENDS ${resource_file_writer} ${mac_pipl}
  COMMENT "Writing the macOS resource file ${mac_rsrc}"
  VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/packaging/macos/Info.plist.in ${VELLORA_MAC_DIR}/Info.plist @ONLY)
file(CONFIGURE OUTPUT ${VELLORA_MAC_DIR}/PkgInfo
  CONTENT "${VELLORA_BUNDLE_PACKAGE_TYPE}${VELLORA_BUNDLE_SIGNATURE}")

if(APPLE AND NOT VELLORA_MACOS_CROSS)
  # Apple's linker takes a list of exported symbols where GNU ld takes a version script; the plain
  # modules of both code paths (loaded by the headless host) export the same three entry points.
  foreach(module vellora_winpaths vellora_macpaths)
    set_property(TARGET ${module} PROPERTY LINK_OPTIONS
      -Wl,-exported_symbols_list,${PROJECT_SOURCE_DIR}/effect/plugin/exports.exp)
  endforeach()

  # Both processors in one binary; the effect's libraries are built for both as well.
  set(universal "x86_64;arm64")
  add_library(vellora_mac_bundle MODULE ${PROJECT_SOURCE_DIR}/effect/plugin/exports.cpp ${mac_rsrc})
  target_link_libraries(vellora_mac_bundle PRIVATE vellora_effect_macpaths)
  target_compile_options(vellora_mac_bundle PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  target_link_options(vellora_mac_bundle PRIVATE
    -Wl,-exported_symbols_list,${PROJECT_SOURCE_DIR}/effect/plugin/exports.exp)
  set_source_files_properties(${mac_rsrc} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
  set_target_properties(vellora_mac_bundle PROPERTIES
    OUTPUT_NAME ${VELLORA_BUNDLE_EXECUTABLE} BUNDLE TRUE BUNDLE_EXTENSION plugin
    MACOSX_BUNDLE_INFO_PLIST ${VELLORA_MAC_DIR}/Info.plist
    LIBRARY_OUTPUT_DIRECTORY ${VELLORA_MAC_DIR}
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/effect/plugin/exports.exp
    OSX_ARCHITECTURES "${universal}")
  set_target_properties(vellora_effect_macpaths vellora_hostapi PROPERTIES OSX_ARCHITECTURES "${universal}")
  # CMake writes no PkgInfo for a loadable bundle; the Info.plist is copied over its own as it is.
  add_custom_command(TARGET vellora_mac_bundle POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${VELLORA_MAC_DIR}/Info.plist ${VELLORA_MAC_DIR}/PkgInfo
            $<TARGET_BUNDLE_CONTENT_DIR:vellora_mac_bundle>
    VERBATIM)
else()
  set(contents ${VELLORA_MAC_DIR}/Vellora.plugin/Contents)
  set(assembled ${contents}/Info.plist ${contents}/PkgInfo ${contents}/Resources/Vellora.rsrc)
  set(binary_steps)
  set(what "without its binary")
  if(VELLORA_MAC_BINARY)
    list(APPEND assembled ${contents}/MacOS/${VELLORA_BUNDLE_EXECUTABLE})
    set(binary_steps
      COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}/MacOS
      COMMAND ${CMAKE_COMMAND} -E copy ${VELLORA_MAC_BINARY} ${contents}/MacOS/${VELLORA_BUNDLE_EXECUTABLE})
    set(what "with its cross-built binary")
  endif()
  add_custom_command(OUTPUT ${assembled}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VELLORA_MAC_DIR}/Vellora.plugin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}/Resources
    COMMAND ${CMAKE_COMMAND} -E copy ${VELLORA_MAC_DIR}/Info.plist ${VELLORA_MAC_DIR}/PkgInfo ${contents}
    COMMAND ${CMAKE_COMMAND} -E copy ${mac_rsrc} ${contents}/Resources
    ${binary_steps}
    DEPENDS ${VELLORA_MAC_DIR}/Info.plist ${VELLORA_MAC_DIR}/PkgInfo ${mac_rsrc} ${VELLORA_MAC_BINARY}
    COMMENT "Assembling Vellora.plugin ${what}"
    VERBATIM)
  add_custom_target(vellora_mac_bundle ALL DEPENDS ${assembled})
endif()
