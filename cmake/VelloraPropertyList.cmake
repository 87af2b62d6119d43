# The effect's declaration property list is written at build time by vellora_property_list, a
# program of ours (effect/plugin/resource/) that runs on the build machine and takes its values from the
# same constants as the effect's Global Setup and declaration call.
#
#   vellora_property_list(<output> little|big <entry key>...)   adds the command that writes <output>
set(VELLORA_PROPERTY_LIST_SOURCES
  ${PROJECT_SOURCE_DIR}/effect/plugin/resource/property_list.cpp
  ${PROJECT_SOURCE_DIR}/effect/plugin/resource/write_property_list.cpp)

# vellora_build_machine_program(<name> <sources>...) compiles one of those programs with the build
# machine's own compiler in a cross build, which makes no programs for the build machine (a
# cross-built one run under an emulator would make every build of the module wait for it, and macOS
# programs have none here). The program is <build>/build-machine/<name>.
function(vellora_build_machine_program name)
  find_program(VELLORA_BUILD_MACHINE_CXX NAMES c++ g++ clang++ REQUIRED)
  set(program ${PROJECT_BINARY_DIR}/build-machine/${name})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/effect/plugin/resource/*.h
    ${PROJECT_SOURCE_DIR}/effect/plugin/effect_identity.h ${PROJECT_SOURCE_DIR}/hostapi/*.h
    ${PROJECT_SOURCE_DIR}/effect/variant/*.h)
  add_custom_command(OUTPUT ${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/build-machine
    COMMAND ${VELLORA_BUILD_MACHINE_CXX} -std=c++17 -O1 -Wall -DVELLORA_WINDOWS_PATHS=1
            -I${PROJECT_SOURCE_DIR} ${ARGN} -o ${program}
    DEPENDS ${ARGN} ${headers}
    COMMENT "Building ${name} for the build machine"
    VERBATIM)
endfunction()

if(CMAKE_CROSSCOMPILING)
  vellora_build_machine_program(vellora_property_list ${VELLORA_PROPERTY_LIST_SOURCES})
  set(VELLORA_PROPERTY_LIST_WRITER ${PROJECT_BINARY_DIR}/build-machine/vellora_property_list)
  set(VELLORA_PROPERTY_LIST_WRITER_DEPENDS ${VELLORA_PROPERTY_LIST_WRITER})
else()
  add_executable(vellora_property_list ${VELLORA_PROPERTY_LIST_SOURCES})
  # The identity's values are the same in both variants; the writer takes the Windows one's.
  target_compile_definitions(vellora_property_list PRIVATE VELLORA_WINDOWS_PATHS=1)
  target_link_libraries(vellora_property_list PRIVATE vellora_hostapi)
  set(VELLORA_PROPERTY_LIST_WRITER $<TARGET_FILE:vellora_property_list>)
  set(VELLORA_PROPERTY_LIST_WRITER_DEPENDS vellora_property_list)
endif()

function(vellora_property_list output order)
  add_custom_command(OUTPUT ${output}
    COMMAND ${VELLORA_PROPERTY_LIST_WRITER} ${output} ${order} ${ARGN}
    DEPENDS ${VELLORA_PROPERTY_LIST_WRITER_DEPENDS}
    COMMENT "Writing the declaration property list ${output}"
    VERBATIM)
endfunction()
