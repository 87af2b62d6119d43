# The macOS deliverable, Vellora.plugin:
#   Contents/Info.plist              package type, signature, version and bundle identifier
#   Contents/PkgInfo                 package type and signature, eight characters
#   Contents/MacOS/Vellora           the universal binary (x86_64 and arm64), built on macOS only
#   Contents/Resources/Vellora.rsrc  the declaration property list as resource PiPL 16000
# The resource file is written by programs of ours that run on the build machine, from the same
# constants as the Windows resource, so no Apple resource compiler is needed. On other systems the
# target vellora_mac_bundle assembles everything but the binary in <build>/macos/Vellora.plugin.
set(VELLORA_BUNDLE_EXECUTABLE Vellora)
set(VELLORA_BUNDLE_PACKAGE_TYPE eFKT)  # an effect plug-in
set(VELLORA_BUNDLE_SIGNATURE FXTC)     # the host's creator code
set(VELLORA_BUNDLE_IDENTIFIER "example.vellora.Vellora" CACHE STRING "The macOS bundle's identifier")

add_executable(vellora_resource_file
  ${PROJECT_SOURCE_DIR}/effect/plugin/resource/resource_file.cpp
  ${PROJECT_SOURCE_DIR}/effect/plugin/resource/write_resource_file.cpp)
target_include_directories(vellora_resource_file PRIVATE ${PROJECT_SOURCE_DIR})

# The property-list writer is the Windows resource's (cmake/VelloraPropertyList.cmake), included
# before this file.
# The property list in the macOS byte order, with an entry point for each processor of the binary.
set(mac_pipl ${VELLORA_MAC_DIR}/Vellora.pipl)
set(mac_rsrc ${VELLORA_MAC_DIR}/Vellora.rsrc)
vellora_property_list(${mac_pipl} big mi64 ma64)
add_custom_command(OUTPUT ${mac_rsrc}
  COMMAND vellora_resource_file ${mac_rsrc} PiPL 16000 ${mac_pipl}
  DEPENDS vellora_resource_file ${mac_pipl}
  COMMENT "Writing the macOS resource file ${mac_rsrc}"
  VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/packaging/macos/Info.plist.in ${VELLORA_MAC_DIR}/Info.plist @ONLY)
file(CONFIGURE OUTPUT ${VELLORA_MAC_DIR}/PkgInfo
  CONTENT "${VELLORA_BUNDLE_PACKAGE_TYPE}${VELLORA_BUNDLE_SIGNATURE}")

if(APPLE)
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
  add_custom_command(OUTPUT ${assembled}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VELLORA_MAC_DIR}/Vellora.plugin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}/Resources
    COMMAND ${CMAKE_COMMAND} -E copy ${VELLORA_MAC_DIR}/Info.plist ${VELLORA_MAC_DIR}/PkgInfo ${contents}
    COMMAND ${CMAKE_COMMAND} -E copy ${mac_rsrc} ${contents}/Resources
    DEPENDS ${VELLORA_MAC_DIR}/Info.plist ${VELLORA_MAC_DIR}/PkgInfo ${mac_rsrc}
    COMMENT "Assembling Vellora.plugin without its binary"
    VERBATIM)
  add_custom_target(vellora_mac_bundle ALL DEPENDS ${assembled})
endif()
